// HelpText: fills the help window with the controls of the device mode in use, in the
// learner's language: the keys and the mouse on the desktop, the gestures on touch, the
// controller buttons in the headset.
//
// What to list comes from a text file under content/ (default "texts/help.json"): per
// device mode the devices whose controls count and sections of entries, each entry an
// action ("Asset/Map/Action") with what it does in German and English. The controls
// themselves are read from the bindings of the loaded action assets, so the window
// never disagrees with them: an entry whose action has no binding on the mode's devices
// is left out. Each section goes to one column: a pair of texts, the controls on the
// left and what they do on the right, one line per entry; the right one starts where the
// widest control ends (a heading may reach over it).
//
// It writes the texts when it first becomes active and again on Apply (after a language
// change). A file that cannot be read, or has a mistake, is reported with its path and
// leaves the texts as they were. It keeps the assets it resolved. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "course/types.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class InputActionAsset;
class MainSettings;
class Registry;
class UiText;
class World;

class HelpText : public Component {
 public:
  std::string file = "texts/help.json";
  Ref<UiText> title;                   // "Help: keyboard and mouse"
  std::vector<Ref<UiText>> keyColumns;     // controls, one text per column
  std::vector<Ref<UiText>> actionColumns;  // what they do, beside them
  Ref<MainSettings> mainSettings;      // looked up on the managers node when missing
  float columnGap = 24;                // between a column's controls and what they do

  // Writes the help of the current device mode in the learner's language.
  void Apply();
  // The same in this language (English 0, German 1).
  void ApplyLanguage(int language);

  // One line of the help as last written.
  struct Line {
    std::string controls;  // "Tab", "left controller: menu button"
    std::string action;    // "Help (this window)"
    int column = 0;
    bool heading = false;
  };
  const std::vector<Line>& lines() const { return lines_; }

  // An asset to read instead of the input system's shared one of that name (tests).
  void setActionAsset(std::shared_ptr<InputActionAsset> asset);

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;

 private:
  bool applyIn(Language l);
  InputActionAsset* asset(const std::string& name);
  void placeColumn(UiText* keys, UiText* actions, const std::string& controlsOnly) const;

  std::map<std::string, std::shared_ptr<InputActionAsset>> assets_;
  std::vector<Line> lines_;
  std::optional<Language> applied_;
};

// The learner's language for texts written by code: the settings store's choice, else the
// one asked for on the command line, else German.
Language learnerLanguage(Ref<MainSettings>& settings, const World* w);

// Registers "HelpText" with its settings and operations.
void registerHelpText(Registry& r);

}  // namespace fp
