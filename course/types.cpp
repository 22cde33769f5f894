/*
 * Converts the course's enums to and from text, using a table for object kinds and plain
 * comparisons for devices and languages. Reading a name is case-sensitive and gives nullopt for
 * unknown text.
 */
#include "course/types.h"

#include <array>

namespace fp {

namespace {
// Indexed by the enum's number, so the order must follow GeometryType: Fox is 11 and stands at
// index 11.
constexpr std::array<std::string_view, kGeometryTypeCount> kGeometryNames = {
    "Sphere", "Box", "Ramp", "Cylinder", "Karrot", "Kegel", "Pyramid",
    "Line3D", "Camera", "SphereTree", "ConeTree", "Fox", "Bunny"};
}  // namespace

std::string_view geometryTypeName(GeometryType t) {
  // A cast number can lie outside the enum, for example 13, so the range is checked before
  // indexing.
  const int i = static_cast<int>(t);
  return isValidGeometryType(i) ? kGeometryNames[static_cast<size_t>(i)] : std::string_view("?");
}

std::optional<GeometryType> geometryTypeFromName(std::string_view name) {
  for (size_t i = 0; i < kGeometryNames.size(); ++i)
    if (kGeometryNames[i] == name) return static_cast<GeometryType>(i);
  return std::nullopt;
}

std::string_view deviceTypeName(MyDeviceType t) {
  switch (t) {
    case MyDeviceType::XR: return "xr";
    case MyDeviceType::Desktop: return "desktop";
    case MyDeviceType::Mobile: return "mobile";
  }
  return "?";
}

// "touch" reads as Mobile, which deviceTypeName writes back as "mobile".
std::optional<MyDeviceType> deviceTypeFromName(std::string_view name) {
  if (name == "xr") return MyDeviceType::XR;
  if (name == "desktop") return MyDeviceType::Desktop;
  if (name == "mobile" || name == "touch") return MyDeviceType::Mobile;  // one mode, two names
  return std::nullopt;
}

std::string_view languageCode(Language l) { return l == Language::German ? "de" : "en"; }

std::optional<Language> languageFromCode(std::string_view code) {
  if (code == "de") return Language::German;
  if (code == "en") return Language::English;
  return std::nullopt;
}

}  // namespace fp
