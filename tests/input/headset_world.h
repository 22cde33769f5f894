// A world as the program builds it in the headset, for scene tests of the course's input:
// every component type, the null renderer, physics over the render meshes, the simulated
// headset and a 640 x 360 screen. The device mode is the headset's until the world ends.
#pragma once

#include <memory>

#include "app/register_types.h"
#include "frame/global_variables.h"
#include "platform/input/input_service.h"
#include "platform/physics/physics.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_service.h"
#include "platform/ui/ui_system.h"
#include "platform/xr/render_mesh_source.h"
#include "tests/support/test_world.h"

namespace fp::test {

struct HeadsetWorld {
  TestWorld tw;
  InputService* input = nullptr;

  HeadsetWorld() {
    GlobalVariables::reset();
    GlobalVariables::deviceType = MyDeviceType::XR;
    GlobalVariables::isXR = true;
    app::registerAllTypes(tw->registry());
    tw->addService(std::make_unique<RenderService>(tw.world(), std::make_unique<NullRenderer>(640, 360)));
    tw->addService(std::make_unique<Physics>(tw.world())).setMeshSource(renderMeshSource());
    input = &tw->addService(std::make_unique<InputService>(tw.world()));
    input->connectXr(InputService::XrSource::Simulated);
    UiSystemOptions o;
    o.screenSize = {640, 360};
    installUi(tw.world(), o);
  }
  ~HeadsetWorld() { GlobalVariables::reset(); }
  HeadsetWorld(const HeadsetWorld&) = delete;
  HeadsetWorld& operator=(const HeadsetWorld&) = delete;
};

}  // namespace fp::test
