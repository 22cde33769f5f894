// The ground the walking benchmarks share: 40 m square on the walkable layer, 40 boxes on
// the obstacle layer (9) scattered over its middle, and a navigation surface baking both.
#pragma once

#include <random>

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/colliders.h"

namespace fp::bench {

inline NavMeshSurface* buildWalkGround(World& world) {
  auto box = [&](const Vec3& c, const Vec3& size, int layer) {
    Node* n = world.createNode("Box");
    n->setPosition(c);
    n->setLayer(layer);
    n->addComponent<BoxCollider>()->size = size;
  };
  box({0, -0.5f, 0}, {40, 1, 40}, 0);
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> pos(-12, 12);
  for (int i = 0; i < 40; ++i) box({pos(rng), 1, pos(rng)}, {1, 2, 1}, 9);
  auto* surface = world.createNode("Navigation")->addComponent<NavMeshSurface>();
  surface->obstacleLayers = LayerMask::of(9);
  surface->agentRadius = 0.3f;
  return surface;
}

}  // namespace fp::bench
