// The course's vocabulary: kinds of placed objects, device modes, languages, hands and
// axis selections. Plain values; save slots and preferences store them by number.
#pragma once

#include <optional>
#include <string_view>

namespace fp {

// The kind of a placed object (stored by number in save slots).
enum class GeometryType : int {
  Sphere = 0,
  Box = 1,
  Ramp = 2,
  Cylinder = 3,
  Karrot = 4,
  Kegel = 5,
  Pyramid = 6,
  Line3D = 7,
  Camera = 8,
  SphereTree = 9,
  ConeTree = 10,
  Fox = 11,
  Bunny = 12,
};
inline constexpr int kGeometryTypeCount = 13;
std::string_view geometryTypeName(GeometryType t);
std::optional<GeometryType> geometryTypeFromName(std::string_view name);
constexpr bool isValidGeometryType(int v) { return v >= 0 && v < kGeometryTypeCount; }

enum class MyDeviceType : int { XR = 0, Desktop = 1, Mobile = 2 };
std::string_view deviceTypeName(MyDeviceType t);  // "xr", "desktop", "mobile"
std::optional<MyDeviceType> deviceTypeFromName(std::string_view name);

// Lists chosen by language hold English at index 0 and German at index 1.
enum class Language : int { English = 0, German = 1 };
std::string_view languageCode(Language l);  // "en", "de"
std::optional<Language> languageFromCode(std::string_view code);

enum class Hand : int { Left = 0, Right = 1 };

// Axes combinable as bits.
enum class AxisSelection : int { None = 0, X = 1, Y = 2, Z = 4 };
using AxisConstraint = AxisSelection;
constexpr AxisSelection operator|(AxisSelection a, AxisSelection b) {
  return static_cast<AxisSelection>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr AxisSelection operator&(AxisSelection a, AxisSelection b) {
  return static_cast<AxisSelection>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool hasAxis(AxisSelection set, AxisSelection axis) { return (static_cast<int>(set) & static_cast<int>(axis)) != 0; }

}  // namespace fp
