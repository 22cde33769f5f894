// HypertextManager: follows the links of the lexicon's text box. It sits on the text
// box's node; a click on linked words starts the linked entry (its AllDialogues lesson
// from the beginning) and writes the entry's name into the history, which goBack walks
// back. The history starts with the main page "hauptmenue" and never holds more than
// `maxhistory` names: the oldest go first.
//
// Entries are known by name from `links` (taken when it first becomes active) and from
// AddTag (the entries built at run time). A name given twice keeps its first entry and
// warns. A link to a name that is not known logs "Link fehlt!" and changes nothing.
// The component does not own the entry nodes. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "lessons/lexicon_links.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/setting_traits.h"
#include "platform/ui/pointer_event.h"

namespace fp {

class Registry;

// An entry's name and the node carrying its lesson.
struct LinkToGameObject {
  std::string link;
  Ref<Node> allDialoguesObject;
};

template <>
struct SettingTraits<LinkToGameObject> {
  static void read(LinkToGameObject& v, const nlohmann::json& j, LoadContext& ctx);
  static nlohmann::json write(const LinkToGameObject& v, SaveContext& ctx);
};

class HypertextManager : public Component, public PointerClickHandler, public LinkTargets {
 public:
  static constexpr const char* kMainPage = "hauptmenue";

  // ---- settings
  std::vector<LinkToGameObject> links;
  Ref<Node> textBox;  // the text whose links are followed; default: this node
  int maxhistory = 40;

  // ---- operations
  void AddTag(const std::string& name, Ref<Node> entry);
  // The same for the one-step lessons that lesson texts build.
  void AddTag(const std::string& name, Node& lesson) override;
  void goBack();
  // Follows the link with this identifier, as a click on it does.
  void FollowLink(const std::string& name);
  void onPointerClick(const PointerEvent& e) override;
  // Starts the named entry without touching the history (a page shown again after its
  // texts changed).
  void showEntry(const std::string& name);
  // Forgets the entries added by AddTag; the `links` records stay.
  void forgetEntries();

  // ---- state
  const std::vector<std::string>& history() const { return history_; }
  int currentHistoryIndex() const { return currentHistoryIndex_; }
  const std::string& lastLink() const { return lastLink_; }
  bool knows(const std::string& name) const { return dictionary_.count(name) > 0; }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;

 private:
  void startEntry(const std::string& name);

  std::vector<std::string> history_{kMainPage};
  int currentHistoryIndex_ = 0;
  std::string lastLink_;
  std::map<std::string, Ref<Node>> dictionary_;
};

void registerHypertextManager(Registry& r);

}  // namespace fp
