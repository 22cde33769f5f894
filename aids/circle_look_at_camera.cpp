/*
 * Turns a node to face a camera, either each frame while rotationActive is on or once through
 * Face. onStart settles the camera and the light node that Face reads.
 */
#include "aids/circle_look_at_camera.h"

#include "frame/viewer_lookup.h"
#include "course/tags.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"

namespace fp {

void CircleLookAtCamera::onStart() {
  World* w = world();
  if (!w) return;
  // The node is kept beside the camera so that Face still has a target when the active camera's
  // node has no Camera component.
  if (myCamera) {
    cameraNode_ = myCamera->node()->ref();
  } else if (Node* cam = activeCameraNode(*w)) {
    cameraNode_ = cam->ref();
    if (auto* c = cam->getComponent<Camera>()) myCamera = c->refAs<Camera>();
  }
  if (Node* light = w->findWithTag(tags::MainLight)) LightTransform = light->ref();
  if (!node()->parent())
    log().warningOnce("CircleLookAtCamera.noParent." + node()->path(),
                      "CircleLookAtCamera on '" + node()->path() + "' needs a parent node");
}

void CircleLookAtCamera::update(float) {
  if (rotationActive) Face();
}

void CircleLookAtCamera::Face() {
  Node* parent = node()->parent();
  Node* cam = myCamera ? myCamera->node() : cameraNode_.get();
  if (!parent || !cam) return;
  const Vec3 d = cam->position() - node()->position();
  // At almost no distance there is no direction to look along, so the old rotation stays.
  if (glm::length(d) <= 1e-5f) return;
  const Vec3 up = (useLightAsUp && LightTransform) ? LightTransform->forward() : parent->up();
  const Quat q = lookRotation(d, up);
  const Quat parentRot = parent->rotation();
  // The angles are taken relative to the parent so that dropping x and z leaves a turn about the
  // parent's vertical: (20, 35, 5) becomes (0, 35, 0). Multiplying by parentRot then returns to
  // world space.
  const Vec3 e = eulerFromQuat(glm::inverse(parentRot) * q);
  node()->setRotation(parentRot * quatFromEuler(useOnlyHeading ? Vec3(0, e.y, 0) : e));
}

void registerCircleLookAtCamera(Registry& r) {
  r.add<CircleLookAtCamera>("CircleLookAtCamera")
      .setting("myCamera", &CircleLookAtCamera::myCamera)
      .setting("rotationActive", &CircleLookAtCamera::rotationActive)
      .setting("useOnlyHeading", &CircleLookAtCamera::useOnlyHeading)
      .setting("useLightAsUp", &CircleLookAtCamera::useLightAsUp);
}

}  // namespace fp
