/*
 * Keeps an orthographic flag and a size for one camera. The flag is read once from the main camera
 * at start, then changed by switchOrthographic, which also updates the plane. The size is read
 * from the referenced camera at start and written back on each change.
 */
#include "input/legacy/ortho_cam.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/render_service.h"

namespace fp {

void orthoCam::onStart() {
  auto* rs = world() ? world()->service<RenderService>() : nullptr;
  Camera* main = rs ? rs->mainCamera() : nullptr;
  // Without a world, render service or main camera the state starts as off.
  _isOrthographic = main && main->orthographic;
  if (Camera* c = orthographicCamera.get()) _orthographicSize = c->orthographicSize;
  // The plane follows the state from the start, not only after the first switch.
  showPlane();
}

void orthoCam::switchOrthographic() {
  _isOrthographic = !_isOrthographic;
  showPlane();
}

void orthoCam::showPlane() {
  if (Node* p = Orthoplane.get()) p->setActive(_isOrthographic);
}

void orthoCam::setOrthographicSize(float s) {
  // The stored size is the base: from 5, -2 gives 3 and -10 stops at 0.1.
  _orthographicSize = std::max(kMinSize, _orthographicSize + s);
  if (Camera* c = orthographicCamera.get()) c->orthographicSize = _orthographicSize;
}

void orthoCam::dumpState(nlohmann::json& out) const {
  out["_isOrthographic"] = _isOrthographic;
  out["_orthographicSize"] = _orthographicSize;
}

void registerOrthoCam(Registry& r) {
  r.add<orthoCam>("orthoCam")
      .setting("Orthoplane", &orthoCam::Orthoplane)
      .setting("orthographicCamera", &orthoCam::orthographicCamera)
      .op("switchOrthographic", &orthoCam::switchOrthographic)
      .op("setOrthographicSize", &orthoCam::setOrthographicSize);
}

}  // namespace fp
