// The shared vocabulary of the system: kinds of placed objects, device modes,
// languages, hands, axis selections, the named colours, the typed bindable events and
// the tags the scenes use.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class Node;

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

// The engine's named colours.
namespace colors {
inline constexpr Color black{0, 0, 0, 1};
inline constexpr Color white{1, 1, 1, 1};
inline constexpr Color red{1, 0, 0, 1};
inline constexpr Color green{0, 1, 0, 1};
inline constexpr Color blue{0, 0, 1, 1};
inline constexpr Color cyan{0, 1, 1, 1};
inline constexpr Color magenta{1, 0, 1, 1};
inline constexpr Color yellow{1, 0.92156863f, 0.015686275f, 1};
inline constexpr Color clear{0, 0, 0, 0};
inline constexpr Color grey{0.5f, 0.5f, 0.5f, 1};
}  // namespace colors

// Tags the scenes use.
namespace tags {
inline constexpr std::string_view Important = "Important";      // the managers node
inline constexpr std::string_view UICam = "UICam";              // cameras that draw vanishing-point markers
inline constexpr std::string_view Manager = "Manager";          // nodes carrying windows for the desktop keys
inline constexpr std::string_view Interactables = "Interactables";  // top nodes of a lesson scene
inline constexpr std::string_view Left = "Left";
inline constexpr std::string_view Right = "Right";
inline constexpr std::string_view MainLight = "MainLight";      // the sun
inline constexpr std::string_view GameController = "GameController";  // hand collider choosing menu dots
inline constexpr std::string_view MainCamera = "MainCamera";
}  // namespace tags

// Typed bindable events, each invoked with one argument.
using MyBoolEvent = Event<bool>;
using EventGameObject = Event<Ref<Node>>;
using GameObjectEvent = Event<Ref<Node>>;
using EventInt = Event<int>;
using FloatEvent = Event<float>;
using StringEvent = Event<std::string>;
using Vector3Event = Event<Vec3>;
using MyColorEvent = Event<Color>;
using AxisSelectionEvent = Event<AxisSelection>;

// An empty component (scenes use it as a marker).
class EventClasses : public Component {};

class Registry;
// Registers the shared components (EventClasses).
void registerSharedTypes(Registry& r);

}  // namespace fp
