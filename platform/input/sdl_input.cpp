/*
 * Translates SDL events into the engine's input events and pushes them on a queue. handle switches
 * on the event type; keys go through keyFromScancode, while pointer positions use the stored
 * screen size to flip y. Keys are identified by physical position, and refreshLayout separately
 * reports the character each one types. The size must therefore be kept current, which window
 * events do through setScreenSize.
 */
#include "platform/input/sdl_input.h"

#include <SDL.h>

namespace fp {

namespace {

struct ScanKey {
  SDL_Scancode scancode;
  Key key;
};

// Holds the keys whose scancodes are not covered by the ranges in keyFromScancode. Both Enter keys
// give the same engine key.
constexpr ScanKey kScanKeys[] = {
    {SDL_SCANCODE_SPACE, Key::Space},         {SDL_SCANCODE_RETURN, Key::Enter},
    {SDL_SCANCODE_KP_ENTER, Key::Enter},      {SDL_SCANCODE_ESCAPE, Key::Escape},
    {SDL_SCANCODE_TAB, Key::Tab},             {SDL_SCANCODE_BACKSPACE, Key::Backspace},
    {SDL_SCANCODE_DELETE, Key::Delete},       {SDL_SCANCODE_INSERT, Key::Insert},
    {SDL_SCANCODE_HOME, Key::Home},           {SDL_SCANCODE_END, Key::End},
    {SDL_SCANCODE_PAGEUP, Key::PageUp},       {SDL_SCANCODE_PAGEDOWN, Key::PageDown},
    {SDL_SCANCODE_LEFT, Key::LeftArrow},      {SDL_SCANCODE_RIGHT, Key::RightArrow},
    {SDL_SCANCODE_UP, Key::UpArrow},          {SDL_SCANCODE_DOWN, Key::DownArrow},
    {SDL_SCANCODE_LSHIFT, Key::LeftShift},    {SDL_SCANCODE_RSHIFT, Key::RightShift},
    {SDL_SCANCODE_LCTRL, Key::LeftCtrl},      {SDL_SCANCODE_RCTRL, Key::RightCtrl},
    {SDL_SCANCODE_LALT, Key::LeftAlt},        {SDL_SCANCODE_RALT, Key::RightAlt},
    {SDL_SCANCODE_PERIOD, Key::Period},       {SDL_SCANCODE_COMMA, Key::Comma},
    {SDL_SCANCODE_MINUS, Key::Minus},         {SDL_SCANCODE_EQUALS, Key::Equals},
    {SDL_SCANCODE_LEFTBRACKET, Key::LeftBracket}, {SDL_SCANCODE_RIGHTBRACKET, Key::RightBracket},
    {SDL_SCANCODE_SEMICOLON, Key::Semicolon}, {SDL_SCANCODE_APOSTROPHE, Key::Quote},
    {SDL_SCANCODE_BACKSLASH, Key::Backslash}, {SDL_SCANCODE_SLASH, Key::Slash},
    {SDL_SCANCODE_GRAVE, Key::Backquote},
};

}  // namespace

Key SdlInput::keyFromScancode(int sc) {
  // The range arithmetic needs Key to list its letters, digits 1 to 9 and function keys
  // consecutively in SDL's order: SDL_SCANCODE_C is two past A, so it gives Key::A + 2.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return static_cast<Key>(static_cast<int>(Key::Digit1) + (sc - SDL_SCANCODE_1));
  // SDL places 0 after 9, so it can't be reached by counting on from 1.
  if (sc == SDL_SCANCODE_0) return Key::Digit0;
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
  for (const auto& k : kScanKeys)
    if (k.scancode == sc) return k.key;
  return Key::None;
}

// The queue is kept by reference and must outlive this object. If SDL video is already running,
// the first layout event is pushed here.
SdlInput::SdlInput(InputEventQueue& queue) : queue_(queue) { refreshLayout(); }

void SdlInput::setScreenSize(int width, int height) {
  // A dimension of zero or less is ignored and the last good one stays.
  if (width > 0) width_ = width;
  if (height > 0) height_ = height;
}

void SdlInput::refreshLayout() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;  // no keyboard yet; the US layout stays
  // Starting from the US layout leaves a character in place for keys to which SDL assigns no
  // printable one.
  KeyboardLayout layout = KeyboardLayout::us();
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    const Key k = keyFromScancode(sc);
    if (k == Key::None) continue;
    const SDL_Keycode code = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sc));
    // Printable keys report the character they type; others have the scancode bit set.
    if (code > 0 && !(code & SDLK_SCANCODE_MASK) && code >= 32) {
      char32_t c = static_cast<char32_t>(code);
      // Letters are stored in lower case: 'A' (65) plus 32 gives 'a' (97).
      if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
      layout.setCharacter(k, c);
    }
  }
  queue_.push(input_event::LayoutChange{layout});
}

void SdlInput::handle(const SDL_Event& e) {
  const float h = static_cast<float>(height_);
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key makes SDL repeat its key-down event; dropping repeats leaves one change per
      // press.
      if (e.key.repeat) return;
      const Key k = keyFromScancode(e.key.keysym.scancode);
      if (k != Key::None) queue_.push(input_event::KeyChange{k, e.type == SDL_KEYDOWN});
      return;
    }
    case SDL_KEYMAPCHANGED: refreshLayout(); return;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      // SDL counts y down from the top. At height 720, y 20 becomes 700, whereas the relative
      // motion is a difference and only changes sign.
      queue_.push(input_event::MouseMove{Vec2(static_cast<float>(e.motion.x), h - static_cast<float>(e.motion.y)),
                                         Vec2(static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel))});
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      MouseButton b;
      if (e.button.button == SDL_BUTTON_LEFT) b = MouseButton::Left;
      else if (e.button.button == SDL_BUTTON_RIGHT) b = MouseButton::Right;
      else if (e.button.button == SDL_BUTTON_MIDDLE) b = MouseButton::Middle;
      else return;
      queue_.push(input_event::MouseButtonChange{b, e.type == SDL_MOUSEBUTTONDOWN});
      return;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      // SDL reports a flipped wheel with opposite signs; multiplying by -1 brings it back to the
      // normal direction.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
      queue_.push(input_event::MouseScroll{Vec2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)) * flip});
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const TouchPhase p = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
      // Finger positions are fractions of the window, not pixels. On a 1280 by 720 screen, (0.5,
      // 0.25) becomes (640, 540).
      const Vec2 pos(e.tfinger.x * static_cast<float>(width_), (1.f - e.tfinger.y) * h);
      // Finger ids are 64-bit and stable while the finger is down; the low bits suffice.
      queue_.push(input_event::TouchChange{static_cast<int>(e.tfinger.fingerId & 0x7fffffff), p, pos});
      return;
    }
    case SDL_WINDOWEVENT:
      // SDL sends this event whether the user or the program changed the size.
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) setScreenSize(e.window.data1, e.window.data2);
      return;
    default: return;
  }
}

}  // namespace fp
