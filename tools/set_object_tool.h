// SetObjectTool: puts a new solid into the scene at the tool's tip. Each trigger press
// makes one copy of ObjectToCreate, the size of the tool's placeholder, and registers it
// with the object manager (so Undo can take it back). While the trigger stays down the
// solid grows with the distance the tip has moved from where it was pressed; meanwhile
// its gravity and colliders are off and the placeholder is hidden. Releasing drops it.
//
// The tool keeps only the last solid it made. A release without a press, or after the
// solid has gone, changes nothing. A tool removed mid-press lets its solid go as a
// release would. Main thread only.
#pragma once

#include <vector>

#include "platform/core/assets.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "tools/digital_tool.h"

namespace fp {

class Collider;
class ObjectManager;

class SetObjectTool : public DigitalTool {
 public:
  // ---- settings
  TemplateRef ObjectToCreate;
  bool scalingPossible = true;
  float scaleSpeed = 2;  // growth per unit of distance
  Ref<ObjectManager> objectManager;

  // ---- state
  bool scalingInProgress = false;
  Vec3 startScale{1, 1, 1};
  Vec3 startPosition{0, 0, 0};
  Node* newObject() const { return newObject_.get(); }

  void InitTool(Node* toolParent, ToolHandler* host) override;
  void UseTool() override;
  void StopUsingTool() override;

  void dumpState(nlohmann::json& out) const override;

 protected:
  void update(float dt) override;
  void onDestroy() override;

 private:
  Node* pivot() const;
  // Ends a growth: gravity and colliders back as they were, the placeholder shown.
  void finishGrowing();

  Ref<Node> newObject_;
  bool hadGravity_ = false;
  std::vector<Ref<Collider>> disabledColliders_;
};

void registerSetObjectTool(Registry& r);

}  // namespace fp
