/*
 * Translates between keys, their control-path names, the names used in scripts and the characters
 * a layout types. Path names come from one table indexed by the Key value. Script names go through
 * a fixed series of lookups that ends in either a key or, for umlauts, a character. A
 * KeyboardLayout gives the way from a character back to the key that types it.
 */
#include "platform/input/key.h"

#include <algorithm>
#include <cctype>

namespace fp {

namespace {

// The position in this table is the Key value, so a new key must be inserted at the same place
// here and in the enum.
constexpr std::array<std::string_view, kKeyCount> kPathNames = {
    "none",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r",
    "s", "t", "u", "v", "w", "x", "y", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "space", "enter", "escape", "tab", "backspace", "delete", "insert", "home", "end", "pageUp",
    "pageDown",
    "leftArrow", "rightArrow", "upArrow", "downArrow",
    "leftShift", "rightShift", "leftCtrl", "rightCtrl", "leftAlt", "rightAlt",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
    "period", "comma", "minus", "equals", "leftBracket", "rightBracket", "semicolon", "quote",
    "backslash", "slash", "backquote",
};

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

Key keyAt(size_t i) { return static_cast<Key>(i); }

}  // namespace

std::string_view keyPathName(Key k) {
  const auto i = static_cast<size_t>(k);
  return i < kKeyCount ? kPathNames[i] : std::string_view("none");
}

std::optional<Key> keyFromPathName(std::string_view name) {
  // Starts at 1 so that the text "none" yields no key.
  for (size_t i = 1; i < kKeyCount; ++i)
    if (equalsIgnoreCase(kPathNames[i], name)) return keyAt(i);
  return std::nullopt;
}

// Decodes a text holding exactly one UTF-8 character and lowers its case; empty, malformed or
// longer text gives 0. For "Ü", bytes C3 9C: C3 & 1F = 3, then (3 << 6) | 1C = DC, and adding 20
// gives FC, "ü". D7 is left out of the case step because it is the multiplication sign, not a
// letter.
char32_t singleCharacter(std::string_view s) {
  if (s.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(s[0]);
  char32_t c = 0;
  size_t len = 0;
  if (b0 < 0x80) {
    c = b0;
    len = 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    c = b0 & 0x1F;
    len = 2;
  } else if ((b0 & 0xF0) == 0xE0) {
    c = b0 & 0x0F;
    len = 3;
  } else if ((b0 & 0xF8) == 0xF0) {
    c = b0 & 0x07;
    len = 4;
  } else {
    return 0;
  }
  // The lead byte fixes the length, so "ab" fails here: two bytes where one is expected.
  if (s.size() != len) return 0;
  for (size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  // Lower case for ASCII and the Latin-1 letters (which hold the German umlauts).
  if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  else if (c >= 0xC0 && c <= 0xDE && c != 0xD7) c += 0x20;
  return c;
}

std::optional<KeyRef> keyFromScriptName(std::string_view name) {
  struct Alias {
    std::string_view name;
    Key key;
  };
  static constexpr Alias kAliases[] = {
      {"Space", Key::Space},         {"Enter", Key::Enter},       {"Return", Key::Enter},
      {"Escape", Key::Escape},       {"Esc", Key::Escape},        {"Tab", Key::Tab},
      {"Backspace", Key::Backspace}, {"Delete", Key::Delete},     {"Home", Key::Home},
      {"Left", Key::LeftArrow},      {"Right", Key::RightArrow},  {"Up", Key::UpArrow},
      {"Down", Key::DownArrow},      {"Shift", Key::LeftShift},   {"Ctrl", Key::LeftCtrl},
      {"Alt", Key::LeftAlt},         {"Period", Key::Period},     {"Comma", Key::Comma},
      {".", Key::Period},            {",", Key::Comma},           {"PageUp", Key::PageUp},
      {"PageDown", Key::PageDown},   {"End", Key::End},
  };
  // Aliases come first because they hold "." and ",", which the single-byte branch below would
  // turn down.
  for (const auto& a : kAliases)
    if (equalsIgnoreCase(a.name, name)) return KeyRef{a.key, 0};
  if (name.size() == 1) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    // Computes the key by offset, which needs A to Z, and likewise the digits, to be consecutive
    // in Key.
    if (c >= 'a' && c <= 'z') return KeyRef{static_cast<Key>(static_cast<int>(Key::A) + (c - 'a')), 0};
    if (c >= '0' && c <= '9') return KeyRef{static_cast<Key>(static_cast<int>(Key::Digit0) + (c - '0')), 0};
    return std::nullopt;
  }
  // F1..F12, and the arrow and modifier names of control paths.
  if (auto k = keyFromPathName(name); k && *k >= Key::F1 && *k <= Key::F12) return KeyRef{*k, 0};
  // Both range checks depend on the order of Key. Path names outside the two ranges, such as
  // "minus", are not accepted as script names.
  if (auto k = keyFromPathName(name); k && *k >= Key::LeftArrow && *k <= Key::RightAlt) return KeyRef{*k, 0};
  const char32_t c = singleCharacter(name);
  // An umlaut has no fixed key, so the character itself is handed back with Key::None. Which key
  // types it depends on the layout: german() has "ü" on LeftBracket, us() has it nowhere.
  if (c == U'ü' || c == U'ö' || c == U'ä') return KeyRef{Key::None, c};
  return std::nullopt;
}

KeyboardLayout KeyboardLayout::us() {
  KeyboardLayout l;
  for (int i = 0; i < 26; ++i) l.setCharacter(static_cast<Key>(static_cast<int>(Key::A) + i), U'a' + i);
  for (int i = 0; i < 10; ++i) l.setCharacter(static_cast<Key>(static_cast<int>(Key::Digit0) + i), U'0' + i);
  l.setCharacter(Key::Space, U' ');
  l.setCharacter(Key::Period, U'.');
  l.setCharacter(Key::Comma, U',');
  l.setCharacter(Key::Minus, U'-');
  l.setCharacter(Key::Equals, U'=');
  l.setCharacter(Key::LeftBracket, U'[');
  l.setCharacter(Key::RightBracket, U']');
  l.setCharacter(Key::Semicolon, U';');
  l.setCharacter(Key::Quote, U'\'');
  l.setCharacter(Key::Backslash, U'\\');
  l.setCharacter(Key::Slash, U'/');
  l.setCharacter(Key::Backquote, U'`');
  return l;
}

// Starts from the US layout and overwrites the keys that differ. Overwritten characters are lost
// unless set elsewhere: "-" moves to Slash, but "[" can no longer be typed.
KeyboardLayout KeyboardLayout::german() {
  KeyboardLayout l = us();
  l.setCharacter(Key::Y, U'z');
  l.setCharacter(Key::Z, U'y');
  l.setCharacter(Key::LeftBracket, U'ü');
  l.setCharacter(Key::Semicolon, U'ö');
  l.setCharacter(Key::Quote, U'ä');
  l.setCharacter(Key::Minus, U'ß');
  l.setCharacter(Key::RightBracket, U'+');
  l.setCharacter(Key::Backslash, U'#');
  l.setCharacter(Key::Slash, U'-');
  l.setCharacter(Key::Equals, U'´');
  l.setCharacter(Key::Backquote, U'^');
  return l;
}

// Finds the first key that types c: "z" gives Key::Z with us() and Key::Y with german(). Letters
// are stored in lower case, so c must be lower case too. 0 is refused because it stands for no
// character, as in singleCharacter.
std::optional<Key> KeyboardLayout::keyTyping(char32_t c) const {
  if (c == 0) return std::nullopt;
  for (size_t i = 1; i < kKeyCount; ++i)
    if (chars_[i] == c) return keyAt(i);
  return std::nullopt;
}

}  // namespace fp
