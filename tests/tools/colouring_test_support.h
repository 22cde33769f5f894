// Helpers for the colouring-tool tests: the two-hand tool world with the colour pencil in
// the left hand (its palette in the right), placed boxes from the real Box template,
// pictures on the picture layer, and rays and hits aimed at points of a surface.
#pragma once

#include <optional>

#include "course/layers.h"
#include "platform/core/colors.h"
#include "platform/render/line_renderer.h"
#include "objects/view_options.h"
#include "platform/physics/colliders.h"
#include "platform/render/mesh_renderer.h"
#include "platform/core/world.h"
#include "tests/tools/tools_test_support.h"
#include "tools/color_pencil_tool.h"
#include "tools/color_tool.h"
#include "tools/hsv.h"
#include "tools/palette_tool.h"

namespace fp::test {

struct ColouringWorld : ToolsWorld {
  ColouringWorld() {
    tw->service<Physics>()->setGravity({0, 0, 0});  // boxes stay where they are put
    // The hands apart, both pointing forward. They follow the simulated controllers (the
    // rig stands at the origin, unturned, so their poses are world poses).
    pose(XrHand::Left, {-0.3f, 1.2f, 0}, Quat(1, 0, 0, 0));
    pose(XrHand::Right, {0.3f, 1.2f, 0}, Quat(1, 0, 0, 0));
  }

  // The pencil in the left hand and its palette in the right, as the hand menu does it.
  ColorPencilTool& holdPencil() {
    left().ActivateTool(tmpl("ColorPencilTool"));
    tw.step();
    auto* p = dynamic_cast<ColorPencilTool*>(left().heldTool());
    EXPECT_NE(p, nullptr) << "the left hand holds the pencil";
    return *p;
  }
  // Puts a hand where its controller is tracked, from the next frame on.
  void pose(XrHand h, const Vec3& position, const Quat& rotation) {
    input->simulated().controllerPose(h, position, rotation);
    tw.step();
  }
  Node* hand(XrHand h) { return tw->find(h == XrHand::Left ? "XR Origin/LeftHand" : "XR Origin/RightHand"); }
  PaletteTool* palette() { return dynamic_cast<PaletteTool*>(right().heldTool()); }

  // A placed box from the Box template at `at`.
  Node* box(const std::string& name, const Vec3& at) {
    Node* b = tw->instantiate(*tmpl("Box"), nullptr);
    EXPECT_NE(b, nullptr);
    b->setName(name);
    b->setPosition(at);
    b->setLocalScale({0.3f, 0.3f, 0.3f});
    tw.step();
    return b;
  }
  // `dist` units ahead of a tool's pivot, along its ray.
  static Vec3 ahead(PointingTool& t, float dist) { return t.pivot()->position() + t.pivot()->forward() * dist; }

  static MeshRenderer& renderer(Node* n) { return *n->getComponent<MeshRenderer>(); }
  static Color albedo(Node* n) { return renderer(n).drawMaterials().at(0)->getColor("_albedoColor"); }

  // A picture on the picture layer: a quad of `image` facing -z at `at`, 1 x 1 unit.
  Node* picture(const Image& image, const Vec3& at) {
    Node* n = tw->createNode("Picture");
    n->setLayer(layers::Pictures);
    n->setPosition(at);
    auto* r = n->addComponent<MeshRenderer>();
    r->mesh = AssetRef{"mesh", "quad"};
    auto m = std::make_shared<Material>(nullptr, "Picture");
    m->setTexture("_MainTex", std::make_shared<Texture>(image, "picture"));
    r->setMaterial(m);
    n->addComponent<MeshCollider>();
    tw.step();
    return n;
  }

  // A hit on a surface at texture coordinates `uv`, as a mesh collider reports it.
  static RaycastHit hitAt(Node* surface, Vec2 uv) {
    RaycastHit h;
    h.node = surface;
    h.collider = surface->getComponent<MeshCollider>();
    h.point = surface->transformPoint({uv.x - 0.5f, uv.y - 0.5f, 0});
    h.hasTextureCoord = true;
    h.textureCoord = uv;
    return h;
  }
  // A real ray at the surface's local point (x, y) from in front of it.
  std::optional<RaycastHit> rayAt(Node* surface, Vec2 local) {
    const Vec3 target = surface->transformPoint({local.x, local.y, 0});
    const Vec3 dir = surface->forward();
    return tw->service<Physics>()->raycast({target - dir * 0.5f, dir}, 2, LayerMask::everything(), QueryTriggers::Collide);
  }
};

// Colours compared channel by channel within `tol`.
inline ::testing::AssertionResult sameColor(const Color& a, const Color& b, float tol = 1.5f / 255) {
  for (int i = 0; i < 4; ++i)
    if (std::abs(a[i] - b[i]) > tol)
      return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") vs (" << b.r
                                           << ", " << b.g << ", " << b.b << ", " << b.a << ")";
  return ::testing::AssertionSuccess();
}

// Hues compared around the circle.
inline float hueDistance(float a, float b) {
  const float d = std::abs(a - b);
  return std::min(d, 1 - d);
}

}  // namespace fp::test

namespace fp::test {

// Turns a hand so that a tool's ray (from a pivot straight ahead of the hand) passes
// through `target`.
inline void aimHandAt(ColouringWorld& w, XrHand hand, const Vec3& target) {
  Node* n = w.hand(hand);
  w.pose(hand, n->position(), lookRotation(glm::normalize(target - n->position())));
}

}  // namespace fp::test
