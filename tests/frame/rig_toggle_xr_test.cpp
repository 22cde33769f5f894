// The headset marker: it sets the headset flag and shows its node in headset scenes;
// when it disagrees with the device mode the flag follows the device mode.
#include <gtest/gtest.h>

#include "course/types.h"
#include "frame/toggle_xr.h"
#include "platform/core/world.h"
#include "tests/frame/rig_test_support.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

struct ToggleCase {
  MyDeviceType mode;
  bool visibleInXr;
  bool disagrees;
};

class ToggleXRTest : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(ToggleXRTest, SetsTheFlagAndShowsItsNode) {
  const ToggleCase& k = GetParam();
  GlobalsGuard globals;
  TestWorld tw;
  registerToggleXR(tw->registry());
  GlobalVariables::deviceType = k.mode;
  GlobalVariables::isXR = !k.visibleInXr;  // whatever was there before is overwritten
  nlohmann::json nodes = {{{"name", "Marker"}, {"components", {{{"type", "ToggleXR"}, {"VisibileInXRMode", k.visibleInXr}}}}}};
  ASSERT_FALSE(tw->loadSceneJson({{"name", "t"}, {"nodes", nodes}}, "t"));
  EXPECT_EQ(GlobalVariables::isXR, k.mode == MyDeviceType::XR);
  EXPECT_EQ(tw->find("Marker")->activeSelf(), k.visibleInXr);
  EXPECT_EQ(tw.log().contains("the headset flag follows the device mode"), k.disagrees);
}

INSTANTIATE_TEST_SUITE_P(Modes, ToggleXRTest,
                         ::testing::Values(ToggleCase{MyDeviceType::XR, true, false},
                                           ToggleCase{MyDeviceType::XR, false, true},
                                           ToggleCase{MyDeviceType::Desktop, false, false},
                                           ToggleCase{MyDeviceType::Desktop, true, true},
                                           ToggleCase{MyDeviceType::Mobile, false, false},
                                           ToggleCase{MyDeviceType::Mobile, true, true}));

}  // namespace
}  // namespace fp::test
