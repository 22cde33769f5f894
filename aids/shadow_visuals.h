// ShadowVisuals: on the managers node; makes shadow catchers (ShadowMesh) for objects
// that carry a ShadowObject, lit by the sun `Light` and cast onto `Ground`. A catcher
// is made under its object, so it is removed with it; the object's ViewOptions keeps
// it, and the object menu removes it again. A missing template is logged once; a
// missing sun is looked up by the tag "MainLight". Main thread only.
#pragma once

#include "objects/object_links.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class Collider;
class Node;
class Registry;
class ShadowObject;

class ShadowVisuals : public Component, public ShadowCatcherSource {
 public:
  // ---- settings
  Ref<Node> Light;
  Ref<Collider> Ground;
  TemplateRef ShadowCatcherPrefab;

  // A new, initialised catcher for `so`'s object (nullptr without `so` or a template).
  Node* AddShadowCatcherFor(ShadowObject* so);
  // ShadowCatcherSource: the catcher for an object with a ShadowObject, updating.
  Node* AddShadowCatcher(Node& object) override;
};

void registerShadowVisuals(Registry& r);

}  // namespace fp
