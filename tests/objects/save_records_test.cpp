/*
 * Checks the text form of saved scenes in both directions. The writing tests compare whole
 * strings, which pins field order, spacing and number format, so a change to any of these shows up
 * as a failure. The reading tests send records through toJson and back through parseValues or
 * parseScene and compare the floats exactly. An object's values are stored as JSON text inside the
 * scene's JSON, so a scene is parsed on two levels. The last part feeds spoiled texts to
 * parseScene and expects an error that names the fault.
 */
#include "course/types.h"
#include "objects/save_records.h"
#include "platform/core/colors.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>

namespace fp {
namespace {

TEST(SaveRecords, ValuesOfARedBoxReadAsDocumented) {
  ObjectsValues v;
  v.color = colors::red;
  v.useGravity = true;
  v.isLocked = false;
  // Whole numbers are written with ".0", so 1 becomes 1.0, and there are no spaces between the
  // fields.
  EXPECT_EQ(toJson(v).value(), R"({"color":{"r":1.0,"g":0.0,"b":0.0,"a":1.0},"useGravity":true,"isLocked":false})");
}

TEST(SaveRecords, LineAndCameraValuesAddTheirFieldsAfterTheBase) {
  LineValues l;
  l.useGravity = false;
  // These points try the number format: 1e20 comes out as 1e+20, and 0.1f as 0.1 rather than the
  // longer digits its value has as a double.
  l.linePositions = {{0, 0.5f, -2}, {1e20f, 0.1f, 3}};
  EXPECT_EQ(toJson(l).value(),
            R"({"color":{"r":1.0,"g":1.0,"b":1.0,"a":1.0},"useGravity":false,"isLocked":false,)"
            R"("linePositions":[{"x":0.0,"y":0.5,"z":-2.0},{"x":1e+20,"y":0.1,"z":3.0}]})");
  CameraValues c;
  c.isOrthographic = true;
  c.fieldOfView = 60;
  c.orthographicSize = 2.5f;
  // The colour, gravity and lock fields come first and show the defaults, since only the camera's
  // own fields were set: white, with gravity, not locked.
  EXPECT_EQ(toJson(c).value(),
            R"({"color":{"r":1.0,"g":1.0,"b":1.0,"a":1.0},"useGravity":true,"isLocked":false,)"
            R"("isOrthographic":true,"fieldOfView":60.0,"orthographicSize":2.5})");
}

TEST(SaveRecords, SceneTextIsCompactInFieldOrderWithTheValuesEscaped) {
  MyScene s;
  SceneObject o;
  o.geometryType = GeometryType::Box;
  o.position = {1, 2, 3};
  o.scale = {2, 1, 1};
  // Quat takes w first, while the text lists x, y, z, w. So (1, 0, 0, 0) here is written with
  // "w":1.0 at the end.
  o.rotation = Quat(1, 0, 0, 0);
  o.objectInSceneId = 7;
  // The values go in as finished JSON text. Writing the scene then escapes their quotes, which is
  // why the expected string below has a backslash before each one.
  o.objectsValuesString = toJson(ObjectsValues{colors::blue, false, true}).value();
  s.objects.push_back(o);
  s.PlayerPos = {0, 1.5f, -4};
  EXPECT_EQ(toJson(s).value(),
            R"({"objects":[{"geometryType":1,"position":{"x":1.0,"y":2.0,"z":3.0},"scale":{"x":2.0,"y":1.0,"z":1.0},)"
            R"("rotation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0},"objectInScene":{"id":7},)"
            R"("objectsValuesString":"{\"color\":{\"r\":0.0,\"g\":0.0,\"b\":1.0,\"a\":1.0},\"useGravity\":false,\"isLocked\":true}"}],)"
            R"("PlayerPos":{"x":0.0,"y":1.5,"z":-4.0},"PlayerRotation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0}})");
}

TEST(SaveRecords, EmptySceneText) {
  // A default rotation is the identity with w = 1. Four zeros would be no rotation, and the reader
  // refuses them.
  EXPECT_EQ(toJson(MyScene{}).value(),
            R"({"objects":[],"PlayerPos":{"x":0.0,"y":0.0,"z":0.0},"PlayerRotation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0}})");
}

// Compares bits because == isn't strict enough here: it calls 0.0 and -0.0 equal, so a lost sign
// would go unnoticed.
bool sameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// Every float written reads back as the same float, bit for bit (including -0, the
// smallest subnormal and the largest finite value).
TEST(SaveRecords, FloatsReadBackExactly) {
  // Edge cases first. 0.99999994f is the largest float below 1, and 16777217 is the first whole
  // number a float can't hold, so it is already rounded to 16777216 here.
  std::vector<float> values = {0.0f, -0.0f, 0.1f, 1.0f / 3, 2.0f / 3, 1e-30f, 3.4028235e38f,
                               std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
                               16777217.0f, 0.99999994f, 123456.789f, -7.25e-12f};
  // The fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937 rng(42);
  for (int i = 0; i < 20000; ++i) {
    float f;
    // Random bit patterns reach all sizes of float, from subnormals to the largest, which random
    // numbers from a plain range would hardly do. Patterns for NaN and infinity are drawn again,
    // because the writer refuses them.
    do {
      const uint32_t bits = rng();
      std::memcpy(&f, &bits, sizeof f);
    } while (!std::isfinite(f));
    values.push_back(f);
  }
  LineValues l;
  // Packs the floats three to a point. The 13 fixed and 20000 random values make 20013, which is
  // exactly 6671 points, so none is left over. If the number of fixed values changes, a remainder
  // of one or two would be skipped without notice.
  for (size_t i = 0; i + 2 < values.size(); i += 3) l.linePositions.push_back({values[i], values[i + 1], values[i + 2]});
  std::string error;
  auto back = parseValues(toJson(l).value(), true, &error);
  ASSERT_TRUE(back) << error;
  // Stops the test on a different length, since the loop below indexes both lists by the same
  // number.
  ASSERT_EQ(back->linePositions.size(), l.linePositions.size());
  for (size_t i = 0; i < l.linePositions.size(); ++i)
    for (int k = 0; k < 3; ++k)
      ASSERT_TRUE(sameBits(back->linePositions[i][k], l.linePositions[i][k]))
          << l.linePositions[i][k] << " read back as " << back->linePositions[i][k];
}

TEST(SaveRecords, SceneReadsBackWithEveryFieldAndItsValues) {
  MyScene s;
  s.PlayerPos = {0.1f, 1.7f, -3.3f};
  // A rotation has to be of unit length. The odd components also make it a real test of the exact
  // comparison further down.
  s.PlayerRotation = glm::normalize(Quat(0.9f, 0.1f, 0.4f, 0.0f));
  SceneObject box;
  box.geometryType = GeometryType::Box;
  box.position = {0.25f, 0.5f, 4};
  box.scale = {2, 1, 1};
  box.rotation = quatFromEuler({0, 33, 0});
  box.objectsValuesString = toJson(ObjectsValues{colors::blue, true, false}).value();
  SceneObject line;
  line.geometryType = GeometryType::Line3D;
  LineValues lv;
  lv.linePositions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}};
  line.objectsValuesString = toJson(lv).value();
  s.objects = {box, line};

  std::string error;
  auto back = parseScene(toJson(s).value(), &error);
  // The result holds two lists side by side: values[i] is the parsed form of the values text of
  // scene.objects[i].
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->scene.PlayerPos, s.PlayerPos);
  // Compared with no tolerance, which works because floats read back bit for bit and the reader
  // hands the rotation on unchanged.
  EXPECT_EQ(back->scene.PlayerRotation, s.PlayerRotation);
  ASSERT_EQ(back->scene.objects.size(), 2u);
  EXPECT_EQ(back->scene.objects[0].geometryType, GeometryType::Box);
  EXPECT_EQ(back->scene.objects[0].rotation, box.rotation);
  EXPECT_EQ(back->scene.objects[0].scale, box.scale);
  EXPECT_EQ(back->values[0].color, colors::blue);
  // Each kind gets only its own fields: a box has no line points, while the line after it keeps
  // its five.
  EXPECT_TRUE(back->values[0].linePositions.empty());
  EXPECT_EQ(back->values[1].linePositions, lv.linePositions);
}

TEST(SaveRecords, ReadersAcceptAnyJsonNumberAndExtraFields) {
  // The numbers come as 1, 2e0 and -0.5E1, which must read as 1, 2 and -5. The unknown field
  // "extra" is skipped, and "objectInScene" is left out, so the reader doesn't insist on it.
  const std::string text =
      R"({"objects":[{"geometryType":3,"position":{"x":1,"y":2e0,"z":-0.5E1},"scale":{"x":1,"y":1,"z":1},)"
      R"("rotation":{"x":0,"y":0,"z":0,"w":1},"extra":[1,2],"objectsValuesString":)"
      R"("{\"color\":{\"r\":1,\"g\":1,\"b\":1,\"a\":1},\"useGravity\":true,\"isLocked\":false}"}],)"
      R"("PlayerPos":{"x":0,"y":0,"z":0},"PlayerRotation":{"x":0,"y":0,"z":0,"w":1}})";
  std::string error;
  auto back = parseScene(text, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->scene.objects[0].position, Vec3(1, 2, -5));
  EXPECT_EQ(back->scene.objects[0].geometryType, GeometryType::Cylinder);
}

TEST(SaveRecords, NonFiniteNumbersAreNeverWritten) {
  MyScene s;
  // JSON has no way to write NaN or infinity. One such float makes toJson return nothing for the
  // whole scene, and the problem text names the field that held it.
  s.PlayerPos = {0, std::numeric_limits<float>::quiet_NaN(), 0};
  std::string problem;
  EXPECT_FALSE(toJson(s, &problem));
  EXPECT_EQ(problem, "PlayerPos is not a finite number");

  ObjectsValues v;
  v.color.g = std::numeric_limits<float>::infinity();
  // The same string is passed again and must now hold the new reason, not the one from the scene
  // above.
  EXPECT_FALSE(toJson(v, &problem));
  EXPECT_EQ(problem, "color is not a finite number");

  SceneObject o;
  o.scale.z = -std::numeric_limits<float>::infinity();
  // If no field were found, value_or would give an empty text, so the comparison fails cleanly
  // instead of reading an empty optional.
  EXPECT_EQ(nonFiniteField(o).value_or(""), "scale");
}

// A slot text that any of these faults spoils is refused as a whole, with a reason.
struct Corrupt {
  // Becomes the end of the test's name, so it must be unique in the table and use only letters and
  // digits; gtest doesn't accept spaces or dashes there.
  const char* name;
  std::string text;
  // Only a part, so the wording around it can change without breaking the test.
  const char* reason;  // part of the error
};

// Builds a scene with one object and puts the three pieces in as raw text. The kind has no quotes
// added, so "1.5" or a quoted word can be tried. The values land inside a JSON string, so their
// quotes must already be escaped. With no arguments the result is a scene that parses.
std::string valid(const std::string& kind = "1", const std::string& values =
                                                     R"({\"color\":{\"r\":1,\"g\":0,\"b\":0,\"a\":1},\"useGravity\":true,\"isLocked\":false})",
                  const std::string& position = R"({"x":0,"y":0,"z":0})") {
  return R"({"objects":[{"geometryType":)" + kind + R"(,"position":)" + position +
         R"(,"scale":{"x":1,"y":1,"z":1},"rotation":{"x":0,"y":0,"z":0,"w":1},"objectInScene":{"id":1},)"
         R"("objectsValuesString":")" + values + R"("}],"PlayerPos":{"x":0,"y":0,"z":0},"PlayerRotation":{"x":0,"y":0,"z":0,"w":1}})";
}

class CorruptSlot : public ::testing::TestWithParam<Corrupt> {};

TEST_P(CorruptSlot, IsRefusedWithAReason) {
  std::string error;
  EXPECT_FALSE(parseScene(GetParam().text, &error));
  // Checks the reason as well as the refusal. Otherwise a text refused for some other fault would
  // pass as if its own fault had been found.
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// The reasons give the path to the fault, such as objects/0/position/x. Kind 13 is one past the
// last kind. 1e39 would fit a double but not a float, whose limit is about 3.4e38, so the parser
// itself reports the overflow. Kind 7 is a line, so values that are complete for a box are refused
// there for lack of points.
INSTANTIATE_TEST_SUITE_P(
    Texts, CorruptSlot,
    ::testing::Values(
        Corrupt{"empty", "", "empty"},
        Corrupt{"notJson", "hello", "not valid JSON"},
        Corrupt{"truncated", valid().substr(0, 120), "not valid JSON"},
        Corrupt{"array", "[1,2]", "not a scene"},
        Corrupt{"noObjects", R"({"PlayerPos":{"x":0,"y":0,"z":0},"PlayerRotation":{"x":0,"y":0,"z":0,"w":1}})",
                "missing \"objects\""},
        Corrupt{"noPlayerPos", R"({"objects":[],"PlayerRotation":{"x":0,"y":0,"z":0,"w":1}})", "missing \"PlayerPos\""},
        Corrupt{"zeroRotation", R"({"objects":[],"PlayerPos":{"x":0,"y":0,"z":0},"PlayerRotation":{"x":0,"y":0,"z":0,"w":0}})",
                "PlayerRotation: not a rotation"},
        Corrupt{"kindTooBig", valid("13"), "objects/0/geometryType: not a kind from 0 to 12"},
        Corrupt{"kindNegative", valid("-1"), "geometryType"},
        Corrupt{"kindFraction", valid("1.5"), "geometryType"},
        Corrupt{"kindHuge", valid("1e30"), "geometryType"},
        Corrupt{"kindText", valid("\"Box\""), "geometryType"},
        Corrupt{"nanLiteral", valid("1", R"({\"color\":{\"r\":1,\"g\":0,\"b\":0,\"a\":1},\"useGravity\":true,\"isLocked\":false})",
                                    R"({"x":NaN,"y":0,"z":0})"),
                "not valid JSON"},
        Corrupt{"overflowToInfinity", valid("1", R"({\"color\":{\"r\":1,\"g\":0,\"b\":0,\"a\":1},\"useGravity\":true,\"isLocked\":false})",
                                            R"({"x":1e39,"y":0,"z":0})"),
                "number overflow parsing '1e39'"},
        Corrupt{"positionText", valid("1", R"({\"color\":{\"r\":1,\"g\":0,\"b\":0,\"a\":1},\"useGravity\":true,\"isLocked\":false})",
                                      R"({"x":"0","y":0,"z":0})"),
                "objects/0/position/x: not a number"},
        Corrupt{"missingY", valid("1", R"({\"color\":{\"r\":1,\"g\":0,\"b\":0,\"a\":1},\"useGravity\":true,\"isLocked\":false})",
                                  R"({"x":0,"z":0})"),
                "objects/0/position: missing \"y\""},
        Corrupt{"valuesNotJson", valid("1", "{oops"), "objects/0/objectsValuesString: not valid JSON"},
        Corrupt{"valuesNoGravity", valid("1", R"({\"color\":{\"r\":1,\"g\":0,\"b\":0,\"a\":1},\"isLocked\":false})"),
                "objectsValuesString: missing \"useGravity\""},
        Corrupt{"valuesLockNotBool", valid("1", R"({\"color\":{\"r\":1,\"g\":0,\"b\":0,\"a\":1},\"useGravity\":true,\"isLocked\":0})"),
                "objectsValuesString/isLocked: not true or false"},
        Corrupt{"valuesInfiniteColour",
                valid("1", R"({\"color\":{\"r\":1e300,\"g\":0,\"b\":0,\"a\":1},\"useGravity\":true,\"isLocked\":false})"),
                "objects/0/objectsValuesString: not valid JSON ([json.exception.out_of_range.406] number overflow"},
        Corrupt{"lineWithoutPoints", valid("7"), "objectsValuesString: missing \"linePositions\""},
        Corrupt{"missingValues",
                R"({"objects":[{"geometryType":1,"position":{"x":0,"y":0,"z":0},"scale":{"x":1,"y":1,"z":1},)"
                R"("rotation":{"x":0,"y":0,"z":0,"w":1}}],"PlayerPos":{"x":0,"y":0,"z":0},"PlayerRotation":{"x":0,"y":0,"z":0,"w":1}})",
                "objects/0: missing \"objectsValuesString\""}),
    [](const ::testing::TestParamInfo<Corrupt>& p) { return std::string(p.param.name); });

// The counterpart of the table. Most of its texts come from valid() with one piece changed, so if
// the unchanged text were refused too, those cases would prove nothing about the changed piece.
TEST(SaveRecords, AValidTextOfTheCorruptTableParses) {
  std::string error;
  EXPECT_TRUE(parseScene(valid(), &error)) << error;
}

}  // namespace
}  // namespace fp
