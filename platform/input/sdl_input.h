// SdlInput: keyboard, mouse and touch from SDL2 events.
//
// The program passes every SDL event to handle(); the ones about keys, the mouse, touch
// fingers, the window size and the keyboard layout become input events on the queue,
// the others are ignored. Screen positions are turned into pixels from the bottom-left
// (y up); touches synthesised as mouse events by SDL are not counted twice. The layout
// (which character each key types) is asked from SDL at start and when it changes.
// Main thread only.
#pragma once

#include "platform/input/devices.h"

union SDL_Event;

namespace fp {

class SdlInput {
 public:
  explicit SdlInput(InputEventQueue& queue);

  void handle(const SDL_Event& e);
  // The drawable size in pixels, for flipping y and scaling touch positions.
  void setScreenSize(int width, int height);
  // Asks SDL which character each key types now.
  void refreshLayout();

  // The engine key of an SDL scancode (Key::None for keys the engine does not name).
  static Key keyFromScancode(int scancode);

 private:
  InputEventQueue& queue_;
  int width_ = 1280, height_ = 720;
};

}  // namespace fp
