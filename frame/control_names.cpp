/*
 * Turns input bindings into the words a learner reads, in English or German. nameBindings walks
 * the list in order, gathers each composite head with the parts that follow it and has
 * nameComposite build one text for them; single bindings go straight to controlPathName. That
 * function chooses the keyboard, mouse, touch or XR namer by the path's first segment, and
 * nameComposite uses it for its parts as well. Control tables are searched in lower case, and a
 * control without an entry falls back to a text made from its own path.
 */
#include "frame/control_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

#include "platform/input/action_asset_data.h"

namespace fp {

namespace {

// An English and a German name.
struct Words {
  const char* en;
  const char* de;
  std::string in(Language l) const { return l == Language::German ? de : en; }
};

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char matters because tolower is undefined for negative values, which the
  // bytes of UTF-8 letters can be where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Returns at least one part, even for an empty path, so callers may read parts[0] without a check.
// "xr/left/trigger" gives "xr", "left" and "trigger"; the views point into the caller's text and
// must not outlive it.
std::vector<std::string_view> splitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t at = 0;
  while (at <= path.size()) {
    const size_t slash = path.find('/', at);
    const size_t end = slash == std::string_view::npos ? path.size() : slash;
    parts.push_back(path.substr(at, end - at));
    if (slash == std::string_view::npos) break;
    at = slash + 1;
  }
  return parts;
}

// Upper case for the letters a key may carry, the German ones included.
std::string upperLetter(std::string_view utf8) {
  // An umlaut takes two bytes in UTF-8 and toupper works on single bytes, so these letters are
  // matched whole before the loop below.
  static const std::map<std::string, std::string, std::less<>> umlauts = {{"ü", "Ü"}, {"ö", "Ö"}, {"ä", "Ä"}};
  if (auto it = umlauts.find(utf8); it != umlauts.end()) return it->second;
  std::string out(utf8);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string keyName(std::string_view key, Language l) {
  static const std::map<std::string, Words, std::less<>> named = {
      {"space", {"Space", "Leertaste"}},       {"enter", {"Enter", "Eingabe"}},
      {"escape", {"Esc", "Esc"}},              {"tab", {"Tab", "Tab"}},
      {"backspace", {"Backspace", "Rücktaste"}}, {"delete", {"Del", "Entf"}},
      {"insert", {"Ins", "Einfg"}},            {"home", {"Home", "Pos1"}},
      {"end", {"End", "Ende"}},                {"pageup", {"Page Up", "Bild auf"}},
      {"pagedown", {"Page Down", "Bild ab"}},  {"leftarrow", {"Left arrow", "Pfeil links"}},
      {"rightarrow", {"Right arrow", "Pfeil rechts"}}, {"uparrow", {"Up arrow", "Pfeil hoch"}},
      {"downarrow", {"Down arrow", "Pfeil runter"}},   {"shift", {"Shift", "Umschalt"}},
      {"leftshift", {"Shift", "Umschalt"}},    {"rightshift", {"Shift", "Umschalt"}},
      {"ctrl", {"Ctrl", "Strg"}},              {"leftctrl", {"Ctrl", "Strg"}},
      {"rightctrl", {"Ctrl", "Strg"}},         {"alt", {"Alt", "Alt"}},
      {"leftalt", {"Alt", "Alt"}},             {"rightalt", {"Alt Gr", "Alt Gr"}},
      {"period", {".", "."}},                  {"comma", {",", ","}},
      {"minus", {"-", "-"}},                   {"equals", {"=", "="}},
      {"leftbracket", {"[", "["}},             {"rightbracket", {"]", "]"}},
      {"semicolon", {";", ";"}},               {"quote", {"'", "'"}},
      {"backslash", {"\\", "\\"}},             {"slash", {"/", "/"}},
      {"backquote", {"`", "`"}},
  };
  // The search ignores case, but the fallback gets the key as written: "leftShift" becomes "Shift"
  // or "Umschalt", while "f5" has no entry and becomes "F5".
  if (auto it = named.find(lower(key)); it != named.end()) return it->second.in(l);
  return upperLetter(key);  // letters, digits, F1 to F12
}

std::string mouseName(std::string_view control, Language l) {
  static const std::map<std::string, Words, std::less<>> named = {
      {"leftbutton", {"left mouse button", "linke Maustaste"}},
      {"rightbutton", {"right mouse button", "rechte Maustaste"}},
      {"middlebutton", {"middle mouse button", "mittlere Maustaste"}},
      {"scroll", {"mouse wheel", "Mausrad"}},
      {"delta", {"mouse movement", "Mausbewegung"}},
      {"position", {"mouse pointer", "Mauszeiger"}},
  };
  if (auto it = named.find(lower(control)); it != named.end()) return it->second.in(l);
  // An unlisted mouse control keeps its own spelling in both languages.
  return std::string(control);
}

// Touches are named by how many fingers are down when that touch moves.
std::string touchName(std::string_view slot, std::string_view field, std::string_view interactions, Language l) {
  // A double tap is recognised by the field or by the interaction and wins over the finger count,
  // whatever the slot.
  if (lower(field) == "tapcount" || interactions.find("multiTap") != std::string_view::npos)
    return Words{"double tap", "Doppeltippen"}.in(l);
  int fingers = 1;
  // Slots count from zero, so the touch in slot "1" moves with two fingers down and reads "2
  // fingers". A slot that does not begin with a digit counts as one finger.
  if (!slot.empty() && std::isdigit(static_cast<unsigned char>(slot[0]))) fingers = std::stoi(std::string(slot)) + 1;
  if (fingers == 1) return Words{"1 finger", "1 Finger"}.in(l);
  return std::to_string(fingers) + (l == Language::German ? " Finger" : " fingers");
}

// The directions of a stick-sector interaction, as the stick is pushed.
std::string stickDirections(std::string_view interactions, Language l) {
  const size_t at = interactions.find("directions=");
  if (at == std::string_view::npos) return {};
  // Skips the 11 characters of "directions=" and cuts at the next comma or bracket:
  // "directions=EW,x=1)" leaves "EW", which reads "left/right". Without either delimiter the rest
  // of the text is taken.
  std::string_view d = interactions.substr(at + 11);
  d = d.substr(0, d.find_first_of(",)"));
  const std::string dirs = lower(d);
  // Must come before the letter tests, because the "n" in "any" would otherwise count as north and
  // give "forward/back".
  if (dirs == "any") return Words{"any direction", "beliebige Richtung"}.in(l);
  const bool ew = dirs.find('e') != std::string::npos || dirs.find('w') != std::string::npos;
  const bool ns = dirs.find('n') != std::string::npos || dirs.find('s') != std::string::npos;
  // Letters from both axes, such as "NE" or "NSEW", cover more than one line of movement and are
  // summed up as any direction.
  if (ew && ns) return Words{"any direction", "beliebige Richtung"}.in(l);
  if (ew) return Words{"left/right", "links/rechts"}.in(l);
  return Words{"forward/back", "vor/zurück"}.in(l);
}

// "left trigger" / "linker Trigger": German adjectives follow the control's gender.
std::string xrName(std::string_view hand, std::string_view field, std::string_view interactions, Language l) {
  struct Control {
    Words name;
    bool feminine;  // German: "linke Menütaste" but "linker Trigger"
  };
  static const std::map<std::string, Control, std::less<>> fields = {
      {"trigger", {{"trigger", "Trigger"}, false}},
      {"triggerpressed", {{"trigger", "Trigger"}, false}},
      {"grip", {{"grip button", "Greiftaste"}, true}},
      {"grippressed", {{"grip button", "Greiftaste"}, true}},
      {"primarybutton", {{"primary button", "Primärtaste"}, true}},
      {"secondarybutton", {{"secondary button", "Sekundärtaste"}, true}},
      {"menubutton", {{"menu button", "Menütaste"}, true}},
      {"systembutton", {{"system button", "Systemtaste"}, true}},
      {"thumbstick", {{"thumbstick", "Stick"}, false}},
      {"thumbstickclick", {{"thumbstick press", "Stick drücken"}, false}},
  };
  const std::string h = lower(hand);
  auto it = fields.find(lower(field));
  std::string what = it != fields.end() ? it->second.name.in(l) : std::string(field);
  // The gender comes from the table; an unlisted field keeps its own spelling and takes the
  // masculine German form.
  const bool feminine = it != fields.end() && it->second.feminine;
  std::string who;
  if (h == "left") who = l == Language::German ? (feminine ? "linke " : "linker ") : "left ";
  else if (h == "right") who = l == Language::German ? (feminine ? "rechte " : "rechter ") : "right ";
  else if (h == "head") who = l == Language::German ? "Headset: " : "headset: ";
  // The German phrase for pressing the stick needs the accusative, "linken Stick drücken", so the
  // nominative prefix built above cannot be used here.
  if (lower(field) == "thumbstickclick" && l == Language::German) return who.empty() ? what : (h == "left" ? "linken" : "rechten") + std::string(" Stick drücken");
  // Only the stick itself carries directions. With sector "EW" on the left hand the result is
  // "left thumbstick left/right".
  if (lower(field) == "thumbstick") {
    const std::string dirs = stickDirections(interactions, l);
    if (!dirs.empty()) what += " " + dirs;
  }
  return who + what;
}

std::string interactionSuffix(std::string_view interactions, Language l) {
  const std::string i = lower(interactions);
  // Looks for "hold" only at the start of the list or right after a semicolon, so "Tap;Hold"
  // counts but a parameter such as "threshold" does not.
  if (i.rfind("hold", 0) == 0 || i.find(";hold") != std::string::npos) return l == Language::German ? " (halten)" : " (hold)";
  return {};
}

bool isArrow(std::string_view path) {
  const std::string p = lower(path);
  return p == "keyboard/leftarrow" || p == "keyboard/rightarrow" || p == "keyboard/uparrow" || p == "keyboard/downarrow";
}

// Drops the parameters and the case: "Axis(minValue=0)" becomes "axis". Without a bracket the
// whole text is kept.
std::string compositeKind(std::string_view composite) { return lower(composite.substr(0, composite.find('('))); }

// A composite and its parts, or nothing when the learner does not press it.
std::optional<ControlName> nameComposite(const BindingData& head, const std::vector<const BindingData*>& parts, Language l) {
  std::map<std::string, const BindingData*> byPart;
  ControlName out;
  for (const BindingData* p : parts) {
    if (p->path.empty()) continue;
    // Part names are keyed in lower case, and a later binding of the same part replaces an earlier
    // one. The device list still gains the devices of both, each device once and in order of first
    // use.
    byPart[lower(p->part)] = p;
    const std::string device(controlDevice(p->path));
    if (std::find(out.devices.begin(), out.devices.end(), device) == out.devices.end()) out.devices.push_back(device);
  }
  // No part has a path, so there is nothing to press.
  if (byPart.empty()) return std::nullopt;
  const std::string kind = compositeKind(head.composite);
  // Gives the finished name of one part, its own hold suffix included, or an empty string when
  // that part is not bound.
  auto name = [&](const char* part) {
    auto it = byPart.find(part);
    return it == byPart.end() ? std::string() : controlPathName(it->second->path, it->second->interactions, l);
  };
  if (kind == "posefallback") return std::nullopt;
  if (kind == "vector2" || kind == "2dvector") {
    // Parts on any other device, even beside keyboard ones, leave the composite without a name.
    if (out.devices != std::vector<std::string>{"keyboard"}) return std::nullopt;  // analogue stick axes
    // The short wording needs all four directions bound and each of them on an arrow key; a single
    // other key makes the names be listed one by one.
    bool arrows = byPart.size() == 4;
    for (auto& [part, b] : byPart) arrows = arrows && isArrow(b->path);
    if (arrows) {
      out.text = Words{"arrow keys", "Pfeiltasten"}.in(l);
    } else {
      // The fixed order, not the binding order, makes the usual keys read "W A S D". Unbound
      // directions are skipped without leaving a gap.
      for (const char* part : {"up", "left", "down", "right"}) {
        const std::string n = name(part);
        if (n.empty()) continue;
        if (!out.text.empty()) out.text += " ";
        out.text += n;
      }
    }
  } else if (kind == "axis") {
    // Two keys for one way and the other: the one that raises first.
    for (const char* part : {"positive", "negative"}) {
      // With E as positive and Q as negative this gives "E / Q"; with only one of them bound, that
      // name stands alone and no slash is added.
      const std::string n = name(part);
      if (n.empty()) continue;
      if (!out.text.empty()) out.text += " / ";
      out.text += n;
    }
  } else if (kind == "mousedrag") {
    // The dragging itself has no binding of its own name here, so the word is added to the button:
    // "right mouse button + drag".
    out.text = name("button") + (l == Language::German ? " + ziehen" : " + drag");
  } else if (kind == "buttonwithonemodifier") {
    // The modifier is put first whatever order the parts were bound in, as in "Ctrl+S".
    out.text = name("modifier") + "+" + name("button");
  } else if (kind == "buttonwithtwomodifiers") {
    out.text = name("modifier1") + "+" + name("modifier2") + "+" + name("button");
  } else {
    // For other kinds the part names mean nothing here, so the bindings are joined in their own
    // order. Reading the list instead of the map keeps parts that share a name.
    for (const BindingData* p : parts) {
      if (p->path.empty()) continue;
      if (!out.text.empty()) out.text += "+";
      out.text += controlPathName(p->path, p->interactions, l);
    }
  }
  // An interaction on the head applies to the whole composite, so its suffix follows the complete
  // text, as in "Ctrl+S (hold)".
  out.text += interactionSuffix(head.interactions, l);
  return out;
}

}  // namespace

// Returns a view into the given path with its case unchanged; a path without a slash is returned
// whole.
std::string_view controlDevice(std::string_view path) { return path.substr(0, path.find('/')); }

std::string controlPathName(std::string_view path, std::string_view interactions, Language l) {
  const auto parts = splitPath(path);
  const std::string device = lower(parts[0]);
  std::string name;
  if (device == "keyboard" && parts.size() >= 2) {
    // A "char" path names the letter in its third segment, so "keyboard/char/ü" gives "Ü". Other
    // keys are named by the second segment.
    name = lower(parts[1]) == "char" && parts.size() >= 3 ? upperLetter(parts[2]) : keyName(parts[1], l);
  } else if (device == "mouse" && parts.size() >= 2) {
    name = mouseName(parts[1], l);
  } else if (device == "touch" && parts.size() >= 3) {
    // Returns at once, so a touch gets no hold suffix.
    return touchName(parts[1], parts[2], interactions, l);
  } else if (device == "xr" && parts.size() >= 3) {
    name = xrName(parts[1], parts[2], interactions, l);
  } else {
    // Other devices, and paths with too few segments, show the path as it stands.
    name = std::string(path);
  }
  return name + interactionSuffix(interactions, l);
}

// The order of the bindings matters: parts belong to the composite head directly before them. The
// pointers must not be null, as each is dereferenced without a check.
std::vector<ControlName> nameBindings(const std::vector<const BindingData*>& bindings, Language l) {
  std::vector<ControlName> out;
  auto add = [&out](ControlName n) {
    // Different controls can share a text: left and right Shift both read "Shift" and appear once.
    // The first entry stays, and the devices of the later one are not merged into it.
    for (const auto& o : out)
      if (o.text == n.text) return;
    out.push_back(std::move(n));
  };
  for (size_t i = 0; i < bindings.size(); ++i) {
    const BindingData& b = *bindings[i];
    if (b.isPart()) continue;  // read with its composite
    if (b.isComposite()) {
      std::vector<const BindingData*> parts;
      // Collects the unbroken run of parts after the head and stops at the first binding that is
      // not a part. The outer loop still visits these parts and passes over them.
      for (size_t k = i + 1; k < bindings.size() && bindings[k]->isPart(); ++k) parts.push_back(bindings[k]);
      if (auto n = nameComposite(b, parts, l)) add(std::move(*n));
      continue;
    }
    // A binding with an empty path has no control to name.
    if (b.path.empty()) continue;
    add({controlPathName(b.path, b.interactions, l), {std::string(controlDevice(b.path))}});
  }
  return out;
}

}  // namespace fp
