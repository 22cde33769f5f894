/*
 * Makes a shadow catcher from a template as a child of an object and hands it the object, the
 * light and the ground. AddShadowCatcher starts from a node, finds its ShadowObject, lets
 * AddShadowCatcherFor do the work and then switches updating on; a direct caller of
 * AddShadowCatcherFor has to do that last step itself.
 */
#include "aids/shadow_visuals.h"

#include "aids/shadow_mesh.h"
#include "aids/shadow_object.h"
#include "course/tags.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"

namespace fp {

Node* ShadowVisuals::AddShadowCatcherFor(ShadowObject* so) {
  World* w = world();
  if (!so || !w) return nullptr;
  if (!ShadowCatcherPrefab) {
    log().warningOnce("ShadowVisuals.noPrefab." + node()->path(),
                      "ShadowVisuals on '" + node()->path() + "': no shadow catcher template");
    return nullptr;
  }
  // The sun found by tag is kept in Light, so later calls skip the search while that reference
  // holds.
  if (!Light)
    if (Node* sun = w->findWithTag(tags::MainLight)) Light = sun->ref();
  // A missing sun does not stop the work: the catcher is still made and Init gets a null light.
  if (!Light)
    log().warningOnce("ShadowVisuals.noLight." + node()->path(),
                      "ShadowVisuals on '" + node()->path() + "': no sun light (tag \"MainLight\")");
  // Under the object: it must not outlive it.
  Node* c = w->instantiate(*ShadowCatcherPrefab, so->node());
  if (!c) return nullptr;
  c->setLocalPosition(Vec3(0));
  c->setLocalRotation(Quat(1, 0, 0, 0));
  if (auto* mesh = c->getComponent<ShadowMesh>()) mesh->Init(so, Light.get(), Ground.get());
  return c;
}

Node* ShadowVisuals::AddShadowCatcher(Node& object) {
  auto* so = object.getComponent<ShadowObject>();
  if (!so) return nullptr;  // the object casts no shadow lines
  Node* c = AddShadowCatcherFor(so);
  if (c)
    if (auto* mesh = c->getComponent<ShadowMesh>()) mesh->SetIsUpdating(true);
  return c;
}

void registerShadowVisuals(Registry& r) {
  r.add<ShadowVisuals>("ShadowVisuals")
      .setting("Light", &ShadowVisuals::Light)
      .setting("Ground", &ShadowVisuals::Ground)
      .setting("ShadowCatcherPrefab", &ShadowVisuals::ShadowCatcherPrefab);
}

}  // namespace fp
