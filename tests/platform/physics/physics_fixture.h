// A test world with the physics service, and small builders for bodies and colliders.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "platform/physics/colliders.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "tests/support/test_world.h"

namespace fp::test {

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    physics = &w->addService(std::make_unique<Physics>(w.world()));
    registerPhysicsTypes(w->registry());
  }

  Node* node(const std::string& name, const Vec3& pos = Vec3(0), Node* parent = nullptr) {
    Node* n = w->createNode(name, parent);
    n->setPosition(pos);
    return n;
  }
  // A static box collider of the given size.
  BoxCollider* box(const std::string& name, const Vec3& pos, const Vec3& size, int layer = 0) {
    Node* n = node(name, pos);
    n->setLayer(layer);
    auto* c = n->addComponent<BoxCollider>();
    c->size = size;
    return c;
  }
  // The 20 x 1 x 20 ground whose top is at y = 0.
  BoxCollider* ground() { return box("Ground", {0, -0.5f, 0}, {20, 1, 20}); }
  Rigidbody* dynamicBox(const std::string& name, const Vec3& pos, const Vec3& size = Vec3(1)) {
    Node* n = node(name, pos);
    n->addComponent<BoxCollider>()->size = size;
    return n->addComponent<Rigidbody>();
  }

  TestWorld w;
  Physics* physics = nullptr;
};

}  // namespace fp::test
