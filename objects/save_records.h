// Save records: the plain records of a saved scene and their JSON text.
//
// A slot holds one MyScene. The text is compact JSON with the fields in declaration
// order (a base record's fields before the derived record's); vectors are {"x","y","z"},
// rotations {"x","y","z","w"}, colours {"r","g","b","a"}, kinds their integer value.
// Each object's values record (ObjectsValues, or LineValues for lines) is itself JSON
// text kept as the string `objectsValuesString`. Floats are written in their shortest
// form that reads back as the same float; a number that is not finite is never written.
//
// Reading checks a whole text before anything uses it (parseScene): malformed JSON,
// missing fields, wrong types, non-finite numbers, a kind outside 0-12 or a values text
// that does not fit its kind reject the text as a whole with a reason. Pure functions;
// any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "course/types.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class Node;

// What every placed object saves besides its pose.
struct ObjectsValues {
  Color color{1, 1, 1, 1};
  bool useGravity = true;
  bool isLocked = false;
};

// A 3D line's values: the points of its line renderer, in the renderer's own space.
struct LineValues : ObjectsValues {
  std::vector<Vec3> linePositions;
};

// Defined for camera figures; saving and loading use plain ObjectsValues for them.
struct CameraValues : ObjectsValues {
  bool isOrthographic = false;
  float fieldOfView = 60;
  float orthographicSize = 5;
};

// One placed object.
struct SceneObject {
  GeometryType geometryType = GeometryType::Sphere;
  Vec3 position{0, 0, 0};
  Vec3 scale{1, 1, 1};  // local scale
  Quat rotation{1, 0, 0, 0};
  // The live node the record was made from (not read back). Written as {"id":N}.
  Ref<Node> objectInScene;
  long long objectInSceneId = 0;
  std::string objectsValuesString;
};

// A whole slot.
struct MyScene {
  std::vector<SceneObject> objects;
  Vec3 PlayerPos{0, 0, 0};
  Quat PlayerRotation{1, 0, 0, 0};  // identity (w first)
};

// ---- writing (nullopt when a number is not finite; `problem` then names it)
std::optional<std::string> toJson(const ObjectsValues& v, std::string* problem = nullptr);
std::optional<std::string> toJson(const LineValues& v, std::string* problem = nullptr);
std::optional<std::string> toJson(const CameraValues& v, std::string* problem = nullptr);
std::optional<std::string> toJson(const MyScene& s, std::string* problem = nullptr);

// The first non-finite number of a record ("position.y"), or nullopt.
std::optional<std::string> nonFiniteField(const SceneObject& o);

// ---- reading
// A values text as LineValues when `isLine` (linePositions required), else as
// ObjectsValues (linePositions empty). nullopt and `error` on any fault.
std::optional<LineValues> parseValues(std::string_view text, bool isLine, std::string* error);

// A scene text with every record's values text, all checked.
struct ParsedScene {
  MyScene scene;
  std::vector<LineValues> values;  // one per object, same order
};
std::optional<ParsedScene> parseScene(std::string_view text, std::string* error);

// Shortest text of a float that reads back as the same float ("1.0", "0.1", "1e+20").
// Appends to `out`; the value must be finite.
void appendFloat(std::string& out, float v);

}  // namespace fp
