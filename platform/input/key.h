// Keys of the keyboard, named by their physical position (the US layout's legend), and
// the keyboard layout that says which character each key produces.
//
// A binding names a key either by position ("keyboard/w") or by the character it types
// on the current layout ("keyboard/char/ü"); the layout decides which physical key that
// is. Plain values; no state.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fp {

enum class Key : uint8_t {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  Space, Enter, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
  LeftArrow, RightArrow, UpArrow, DownArrow,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Period, Comma, Minus, Equals, LeftBracket, RightBracket, Semicolon, Quote, Backslash,
  Slash, Backquote,
  Count
};

inline constexpr size_t kKeyCount = static_cast<size_t>(Key::Count);

// The name of a key in control paths ("w", "1", "space", "leftArrow", "f1", "period").
std::string_view keyPathName(Key k);
// The key with that control-path name (case-insensitive); nullopt when unknown.
std::optional<Key> keyFromPathName(std::string_view name);

// A key as the input script names it: a physical key, or the key that types a character.
struct KeyRef {
  Key key = Key::None;
  char32_t character = 0;  // lower case; non-zero means "the key that types this"
  bool operator==(const KeyRef&) const = default;
};
// Script key names: letters, digits, Space, Enter, Escape, Tab, Backspace, Delete, Home,
// Left/Right/Up/Down, Shift, Ctrl, Alt, F1-F12, Period, Comma and the German letters Ü, Ö, Ä
// (by the key that types them). Case-insensitive; nullopt when unknown.
std::optional<KeyRef> keyFromScriptName(std::string_view name);

// Lower-cases one UTF-8 encoded character; 0 when `utf8` is not exactly one character.
char32_t singleCharacter(std::string_view utf8);

// Which character each key types (lower case; 0 for keys that type none).
class KeyboardLayout {
 public:
  static KeyboardLayout us();
  // German (QWERTZ): Z and Y swapped, ü ö ä ß on the US [ ; ' - keys.
  static KeyboardLayout german();

  char32_t characterOf(Key k) const { return chars_[static_cast<size_t>(k)]; }
  void setCharacter(Key k, char32_t c) { chars_[static_cast<size_t>(k)] = c; }
  // The key that types `c` (lower case), or nullopt.
  std::optional<Key> keyTyping(char32_t c) const;

 private:
  std::array<char32_t, kKeyCount> chars_{};
};

}  // namespace fp
