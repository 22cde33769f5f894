/*
 * Creates a solid at the pivot on a press and, if scalingPossible is set, lets it grow until the
 * release. UseTool switches off the solid's gravity and colliders and remembers what it changed;
 * update sets the size from the distance moved; finishGrowing puts the physics back. A release, a
 * second press, the loss of the solid and the tool's own removal all end in finishGrowing, so
 * state added to a growth must be undone there.
 */
#include "tools/set_object_tool.h"

#include <nlohmann/json.hpp>

#include "frame/managers_lookup.h"
#include "objects/object_manager.h"
#include "platform/core/json_types.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace fp {

Node* SetObjectTool::pivot() const {
  if (Node* p = ToolPivot.get()) return p;
  return node();
}

void SetObjectTool::InitTool(Node* toolParent, ToolHandler* host) {
  DigitalTool::InitTool(toolParent, host);
  fromManagers(objectManager, world());
}

// A press during a growth first finishes the earlier solid. newObject_, hadGravity_ and
// disabledColliders_ describe one solid only, so overwriting them would leave the earlier one
// without gravity or colliders.
void SetObjectTool::UseTool() {
  // No use sound: the new solid is what the learner sees and hears.
  if (scalingInProgress) finishGrowing();
  World* w = world();
  if (!w || !ObjectToCreate) {
    log().warning("SetObjectTool: nothing to create");
    return;
  }
  Node* from = pivot();
  const Quat turn = usePivotsRotation ? from->rotation() : Quat(1, 0, 0, 0);
  Node* made = w->instantiate(*ObjectToCreate, from->position(), turn, nullptr);
  if (!made) {
    log().warning("SetObjectTool: the solid could not be made");
    return;
  }
  if (const Node* placeholder = PlaceHolderPrefab.get()) made->setLocalScale(placeholder->localScale());
  newObject_ = made->ref();
  if (ObjectManager* om = fromManagers(objectManager, w)) {
    om->AddObject(made);
    om->recordSpawn(made);
  }
  // After registering: a parent for placed objects may have changed the local scale.
  startScale = made->localScale();
  // With scaling off the solid is complete at this point: its physics was never touched, and the
  // placeholder stays visible.
  if (!scalingPossible) return;
  hadGravity_ = false;
  // The body is optional. Its velocity is zeroed as well, because switching gravity off does not
  // stop motion it already has.
  if (auto* body = made->getComponent<Rigidbody>()) {
    hadGravity_ = body->useGravity;
    body->useGravity = false;
    body->setVelocity(Vec3(0));
  }
  disabledColliders_.clear();
  // Only colliders that are on get switched off and remembered, so one that the template keeps
  // disabled is still disabled after the release.
  for (Collider* c : made->getComponents<Collider>())
    if (c->enabled()) {
      c->setEnabled(false);
      disabledColliders_.push_back(c->refAs<Collider>());
    }
  scalingInProgress = true;
  startPosition = from->position();
  if (Node* placeholder = PlaceHolderPrefab.get()) placeholder->setActive(false);
}

void SetObjectTool::update(float /*dt*/) {
  if (!scalingInProgress) return;
  Node* made = newObject_.get();
  // The solid can be removed while the trigger is down; finishGrowing then skips its physics but
  // still brings the placeholder back.
  if (!made || made->destroyPending()) {
    finishGrowing();
    return;
  }
  const float d = glm::distance(startPosition, pivot()->position());
  // Growth depends on distance, not direction, and is measured from startScale, so moving back
  // towards the start shrinks the solid again. With scaleSpeed 2, a tip 0.25 away gives 0.25 * 2 +
  // 1 = 1.5 times the start size.
  made->setLocalScale(startScale * (d * scaleSpeed + 1));
}

void SetObjectTool::StopUsingTool() {
  DigitalTool::StopUsingTool();
  if (!scalingPossible || !scalingInProgress) return;
  finishGrowing();
}

void SetObjectTool::finishGrowing() {
  scalingInProgress = false;
  Node* made = newObject_.get();
  if (made && !made->destroyPending()) {
    if (auto* body = made->getComponent<Rigidbody>()) body->useGravity = hadGravity_;
    for (auto& c : disabledColliders_)
      if (Collider* collider = c.get()) collider->setEnabled(true);
  }
  disabledColliders_.clear();
  if (Node* placeholder = PlaceHolderPrefab.get()) placeholder->setActive(true);
}

void SetObjectTool::onDestroy() {
  // Done before the base class takes the tool down, while the solid and the placeholder can still
  // be reached through their references.
  if (scalingInProgress) finishGrowing();
  DigitalTool::onDestroy();
}

void SetObjectTool::dumpState(nlohmann::json& out) const {
  DigitalTool::dumpState(out);
  out["scalingInProgress"] = scalingInProgress;
  out["newObject"] = newObject_ ? newObject_->name() : std::string();
  out["startScale"] = toJson(startScale);
}

void registerSetObjectTool(Registry& r) {
  r.add<SetObjectTool, DigitalTool>("SetObjectTool")
      .setting("ObjectToCreate", &SetObjectTool::ObjectToCreate)
      .setting("scalingPossible", &SetObjectTool::scalingPossible)
      .setting("scaleSpeed", &SetObjectTool::scaleSpeed)
      .setting("objectManager", &SetObjectTool::objectManager)
      .setting("scalingInProgress", &SetObjectTool::scalingInProgress)
      .setting("startScale", &SetObjectTool::startScale)
      .setting("startPosition", &SetObjectTool::startPosition);
}

}  // namespace fp
