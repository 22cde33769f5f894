// A test world with physics and an XR rig: origin, head, a right hand with a controller
// fed by hand (ManualControllerInput), a ray interactor and its line visual, and the
// locomotion system with a teleportation provider.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "platform/physics/colliders.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/xr/grab_interactable.h"
#include "platform/xr/interaction_manager.h"
#include "platform/xr/line_visual.h"
#include "platform/xr/locomotion.h"
#include "platform/xr/ray_interactor.h"
#include "platform/xr/teleportation.h"
#include "platform/xr/xr_controller.h"
#include "platform/xr/xr_origin.h"
#include "platform/xr/xr_types.h"
#include "tests/support/test_world.h"

namespace fp::test {

// What an interactable or interactor reported, in order.
struct EventLog {
  std::vector<std::string> lines;
  void watch(XRBaseInteractable& i) {
    auto name = [](const InteractionEvent& e) {
      return std::string(e.interactor ? e.interactor->node()->name() : "pointer");
    };
    i.hoverEntered.addListener([this, name](InteractionEvent e) { lines.push_back("hover+ " + name(e)); });
    i.hoverExited.addListener([this, name](InteractionEvent e) { lines.push_back("hover- " + name(e)); });
    i.selectEntered.addListener([this, name](InteractionEvent e) { lines.push_back("select+ " + name(e)); });
    i.selectExited.addListener([this, name](InteractionEvent e) { lines.push_back("select- " + name(e)); });
    i.activated.addListener([this, name](InteractionEvent e) { lines.push_back("activate+ " + name(e)); });
    i.deactivated.addListener([this, name](InteractionEvent e) { lines.push_back("activate- " + name(e)); });
  }
  void clear() { lines.clear(); }
};

class XrTest : public ::testing::Test {
 protected:
  XrTest() {
    physics = &w->addService(std::make_unique<Physics>(w.world()));
    registerPhysicsTypes(w->registry());
    registerXrTypes(w->registry());
    rig = w->createNode("XR Origin");
    origin = rig->addComponent<XROrigin>();
    Node* offset = w->createNode("Camera Offset", rig);
    head = w->createNode("Main Camera", offset);
    head->setLocalPosition({0, 1.6f, 0});
    origin->camera = head->ref();
    origin->cameraFloorOffsetObject = offset->ref();
    system = rig->addComponent<LocomotionSystem>();
    teleport = rig->addComponent<TeleportationProvider>();
    hand = w->createNode("Right Controller", offset);
    hand->setTag("Right");
    controller = hand->addComponent<XRController>();
    input = std::make_shared<ManualControllerInput>();
    controller->setInput(input);
    ray = hand->addComponent<XRRayInteractor>();
    line = hand->addComponent<XRInteractorLineVisual>();
    aim({0, 1, 0}, {0, 0, 1});
  }

  // Puts the hand at a point of the rig's space, looking along `dir`.
  void aim(const Vec3& pos, const Vec3& dir) {
    input->state.tracked = true;
    input->state.position = pos;
    input->state.rotation = lookRotation(dir);
  }

  // A grabbable 0.5 m box with a body at a world point.
  XRGrabInteractable* crate(const std::string& name, const Vec3& pos) {
    Node* n = w->createNode(name);
    n->setPosition(pos);
    n->addComponent<BoxCollider>()->size = Vec3(0.5f);
    n->addComponent<Rigidbody>()->useGravity = false;
    return n->addComponent<XRGrabInteractable>();
  }

  EventLog log;  // first: outlives the world, whose teardown still raises exits
  TestWorld w;
  Physics* physics = nullptr;
  Node* rig = nullptr;
  Node* head = nullptr;
  Node* hand = nullptr;
  XROrigin* origin = nullptr;
  LocomotionSystem* system = nullptr;
  TeleportationProvider* teleport = nullptr;
  XRController* controller = nullptr;
  std::shared_ptr<ManualControllerInput> input;
  XRRayInteractor* ray = nullptr;
  XRInteractorLineVisual* line = nullptr;
};

inline void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace fp::test
