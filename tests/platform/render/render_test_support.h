// Helpers for the renderer's tests: a test world with the render types registered and
// a render service on the null renderer or on a headless GL renderer.
#pragma once

#include <memory>
#include <string>

#include "platform/core/node.h"
#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_service.h"
#include "platform/render/render_types.h"
#include "tests/support/test_world.h"

namespace fp::test {

struct RenderWorld {
  TestWorld tw;
  RenderService* service = nullptr;
  NullRenderer* null = nullptr;

  // The null renderer.
  RenderWorld() {
    registerRenderTypes(tw->registry());
    auto r = std::make_unique<NullRenderer>(320, 240);
    null = r.get();
    service = &tw->addService(std::make_unique<RenderService>(tw.world(), std::move(r)));
  }
  // A GL renderer (headless); `service` stays null when it cannot be made.
  RenderWorld(int width, int height, std::string* error) {
    registerRenderTypes(tw->registry());
    auto r = createHeadlessRenderer(width, height, tw.log(), error);
    if (r) service = &tw->addService(std::make_unique<RenderService>(tw.world(), std::move(r)));
  }

  World& world() { return tw.world(); }

  Camera* camera(const Vec3& pos, const Vec3& euler = {0, 0, 0}, const std::string& name = "Camera") {
    Node* n = tw->createNode(name);
    n->setPosition(pos);
    n->setEulerAngles(euler);
    return n->addComponent<Camera>();
  }
  MeshRenderer* solid(const std::string& mesh, const Vec3& pos, const Color& color, const std::string& name = "Solid",
                      Vec3 scale = {1, 1, 1}) {
    Node* n = tw->createNode(name);
    n->setPosition(pos);
    n->setLocalScale(scale);
    auto* r = n->addComponent<MeshRenderer>();
    r->mesh = {"mesh", mesh};
    r->materials = {{"material", "Default"}};
    r->material()->setColor("_albedoColor", color);
    return r;
  }
  Light* sun(const Vec3& euler = {50, -30, 0}) {
    Node* n = tw->createNode("Sun");
    n->setEulerAngles(euler);
    return n->addComponent<Light>();
  }
};

inline bool near(const Color& a, const Color& b, float tol = 0.02f) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

}  // namespace fp::test
