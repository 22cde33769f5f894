// A test world with physics and navigation: grounds and obstacles as box colliders, a
// surface that bakes them, agents, and a walk that samples every frame's position.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/register_nav_types.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics.h"
#include "tests/support/test_world.h"

namespace fp::test {

inline constexpr int kObstacleLayer = 9;

// Distance on the ground plane (heights are checked apart where they matter).
inline float flatDistance(const Vec3& a, const Vec3& b) { return glm::distance(Vec2(a.x, a.z), Vec2(b.x, b.z)); }

class NavTest : public ::testing::Test {
 protected:
  NavTest() {
    w->addService(std::make_unique<Physics>(w.world()));
    registerPhysicsTypes(w->registry());
    registerNavTypes(w->registry());
  }

  BoxCollider* box(const std::string& name, const Vec3& center, const Vec3& size, int layer = 0) {
    Node* n = w->createNode(name);
    n->setPosition(center);
    n->setLayer(layer);
    auto* c = n->addComponent<BoxCollider>();
    c->size = size;
    return c;
  }
  // A flat ground whose top is at y = 0.
  BoxCollider* ground(const Vec3& center, float sizeX, float sizeZ) {
    return box("Ground", center - Vec3(0, 0.5f, 0), {sizeX, 1, sizeZ});
  }
  NavMeshSurface* surface() {
    Node* n = w->createNode("Navigation");
    auto* s = n->addComponent<NavMeshSurface>();
    s->obstacleLayers = LayerMask::of(kObstacleLayer);
    s->agentRadius = 0.3f;
    s->cellSize = 0.1f;
    return s;
  }
  NavMeshAgent* agent(const std::string& name, const Vec3& at, float stopping = 0) {
    Node* n = w->createNode(name);
    n->setPosition(at);
    auto* a = n->addComponent<NavMeshAgent>();
    a->radius = 0.3f;
    a->stoppingDistanceSetting = stopping;
    return a;
  }
  // Steps until the agent arrives or `seconds` pass; `sample` sees each frame's position.
  bool walkUntilArrived(NavMeshAgent& a, double seconds, const std::function<void(const Vec3&)>& sample = {}) {
    for (double t = 0; t < seconds; t += 0.02) {
      w.step();
      if (sample) sample(a.node()->position());
      if (a.arrived()) return true;
    }
    return false;
  }

  TestWorld w;
};

}  // namespace fp::test
