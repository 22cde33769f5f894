// InputBridge: hands each frame's pointer input from the input devices to the UI event
// system (mouse, wheel, fingers, typed text and editing keys), so the UI sees exactly
// what the action maps see. Also presses a node for the script's "click" command: the
// pointer moves to the node's screen centre and is pressed in one frame and released in
// the next, through the same path as the mouse.
// Added to the world after the input service, before the UI. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/core/world.h"

union SDL_Event;

namespace fp {
class InputService;
class UiEventSystem;
class UiSystem;
}  // namespace fp

namespace fp::app {

class InputBridge : public Service {
 public:
  InputBridge(World& world, InputService& input);
  // The UI is installed after the bridge, so the bridge's input phase runs first.
  void connectUi(UiSystem& ui, UiEventSystem& events) {
    ui_ = &ui;
    events_ = &events;
  }

  // Presses and releases the pointer on the node named `pathOrName` (a UI element or a scene
  // node seen by the main camera). False, with a warning, when it cannot be found or seen.
  bool click(const std::string& pathOrName, int scriptLine);
  // Text typed into the field that has the keyboard focus (the script's "type").
  void typeText(const std::string& text);

  void onInput(World& world) override;
  // Window events that only the UI needs: typed text and editing keys.
  void handleSdlEvent(const SDL_Event& e);

 private:
  World& world_;
  InputService& input_;
  UiSystem* ui_ = nullptr;
  UiEventSystem* events_ = nullptr;
  int releaseIn_ = -1;  // frames until a scripted click lets go
};

}  // namespace fp::app
