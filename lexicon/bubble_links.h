// BubbleLinks: a click on a linked term in a speech bubble opens the lexicon at that term.
// It sits on the bubble's text node; the lesson goes on underneath, the lexicon window
// shows the entry (and its own history, so its back button returns to the index).
// The window's entries are built when it first shows, so the link is followed once the
// window's text box knows the name (at most `waitFrames` frames later; then "Link fehlt!").
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/pointer_event.h"

namespace fp {

class Registry;

class BubbleLinks : public Component, public PointerClickHandler {
 public:
  // ---- settings
  Ref<Node> lexiconWindow;  // the window's node, with its GenericWindow
  int waitFrames = 10;

  // ---- operations
  // Opens the lexicon at the entry `name`.
  void OpenEntry(const std::string& name);

  void onPointerClick(const PointerEvent& e) override;
  void dumpState(nlohmann::json& out) const override;

 protected:
  void update(float dt) override;

 private:
  bool follow();
  std::string pending_;
  std::string lastOpened_;
  int waited_ = 0;
};

void registerBubbleLinks(Registry& r);

}  // namespace fp
