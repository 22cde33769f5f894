// The course's vocabulary: the values its saves and preferences store, and the layer
// names its scene files use.
#include <gtest/gtest.h>

#include "course/layers.h"
#include "course/register_course_types.h"
#include "course/types.h"
#include "platform/core/json_types.h"
#include "platform/core/registry.h"

namespace fp::test {
namespace {

// Pins enum numbers, names and accepted aliases to literal values, because renumbering an
// enumerator would still compile but change what stored data means.
TEST(CourseTypes, NamesAndValues) {
  EXPECT_EQ(static_cast<int>(GeometryType::Bunny), 12);
  EXPECT_EQ(geometryTypeName(GeometryType::Kegel), "Kegel");
  EXPECT_EQ(geometryTypeFromName("Line3D"), GeometryType::Line3D);
  // Bunny is 12, so 13 is the first number past the valid range.
  EXPECT_FALSE(isValidGeometryType(13));
  EXPECT_EQ(deviceTypeFromName("mobile"), MyDeviceType::Mobile);
  EXPECT_EQ(deviceTypeFromName("touch"), MyDeviceType::Mobile);
  EXPECT_FALSE(deviceTypeFromName("vr"));
  EXPECT_EQ(languageFromCode("de"), Language::German);
  EXPECT_EQ(static_cast<int>(Language::English), 0);
  EXPECT_TRUE(hasAxis(AxisSelection::X | AxisSelection::Z, AxisSelection::Z));
  EXPECT_FALSE(hasAxis(AxisSelection::X | AxisSelection::Z, AxisSelection::Y));
}

TEST(CourseTypes, RegisteringNamesTheCourseLayers) {
  Registry r;
  // Looked up before registration to show that the name comes from registerCourseTypes and is not
  // built in.
  EXPECT_EQ(r.layerNames().find("VR UI"), std::nullopt);
  registerCourseTypes(r);
  EXPECT_TRUE(r.find("EventClasses"));
  EXPECT_EQ(r.layerNames().find("VR UI"), layers::VRUI);
  EXPECT_EQ(r.layerNames().find("UI"), layers::UI);  // the engine's names stay
  // A mask may mix layer numbers and names: 9 sets bit 9 and "Palette" resolves to layer 12,
  // giving 512 + 4096 = 4608.
  EXPECT_EQ(layerMaskFromJson(nlohmann::json::parse(R"([9, "Palette"])"), r.layerNames()).bits,
            (1u << 9) | (1u << 12));
}

}  // namespace
}  // namespace fp::test
