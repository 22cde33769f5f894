/*
 * Converts between the device enums and their names. Lookups from text ignore case and give
 * nullopt for an unknown name, while the names handed out are views of string literals and stay
 * valid.
 */
#include "platform/input/device_types.h"

#include <algorithm>
#include <cctype>

namespace fp {

namespace {
// The casts matter: tolower is undefined for negative values, which a plain char can hold.
bool same(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Indexed by XrControl in both directions, so the order must follow the enum; "grip" at 1 is
// XrControl::Grip.
constexpr std::string_view kControlNames[] = {"trigger", "grip",   "primary",    "secondary",
                                              "menu",    "system", "thumbstick", "thumbstickClick"};
}  // namespace

std::optional<MouseButton> mouseButtonFromName(std::string_view name) {
  if (same(name, "left")) return MouseButton::Left;
  if (same(name, "right")) return MouseButton::Right;
  if (same(name, "middle")) return MouseButton::Middle;
  return std::nullopt;
}

std::optional<XrControl> xrControlFromName(std::string_view name) {
  for (size_t i = 0; i < std::size(kControlNames); ++i)
    if (same(name, kControlNames[i])) return static_cast<XrControl>(i);
  return std::nullopt;
}

std::string_view xrControlName(XrControl c) { return kControlNames[static_cast<size_t>(c)]; }

std::string_view touchPhaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::None: return "none";
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Canceled: return "canceled";
    case TouchPhase::Stationary: return "stationary";
  }
  // Covers numbers outside the enum.
  return "none";
}

}  // namespace fp
