// Draw3DTool: a pen that draws lines in space. The trigger starts a line (a copy of
// LineObjectPrefab, a placed object of kind Line3D, registered with the object manager)
// whose last point follows the tool's pivot; whenever the pivot has moved more than
// `paintDelta` from the last fixed point a new point is fixed, up to `maxPoints`, where
// the line ends and the tool stops drawing. Releasing the trigger ends the line.
//
// The lines outlive the tool: they are the object manager's placed objects, saved, loaded
// and deleted like the others. `LineObjects` lists those this tool drew (lines deleted
// elsewhere drop out of it). Main thread only.
#pragma once

#include <vector>

#include "platform/core/assets.h"
#include "platform/core/ref.h"
#include "tools/digital_tool.h"

namespace fp {

class LineRenderer;
class ObjectManager;
class UiText;

class Draw3DTool : public DigitalTool {
 public:
  // ---- settings
  TemplateRef LineObjectPrefab;    // a placed object of kind Line3D with a line renderer
  std::vector<Ref<Node>> LineObjects;  // the lines this tool drew
  float paintDelta = 0.1f;         // world units between fixed points
  int maxPoints = 300;
  Ref<ObjectManager> objectManager;  // the managers node's when unset
  Ref<UiText> dbugText;              // shows the tool's status

  // ---- state
  bool drawingActive = false;
  Ref<LineRenderer> currentLineRenderer;

  // Stores the host; finds the object manager on the managers node when unset.
  void InitTool(Node* toolParent, ToolHandler* host) override;
  // Trigger down: a new line starts at the pivot.
  void UseTool() override;
  // Trigger up: the line ends.
  void StopUsingTool() override;
  // Deletes one of the lines: it leaves LineObjects and the object manager.
  void DeleteLine(Ref<Node> line);

  void dumpState(nlohmann::json& out) const override;

 protected:
  void update(float dt) override;

 private:
  void startLine();
  void addPoint(LineRenderer& line);
  void status(const std::string& text, bool append);
  Node* pivotNode() const;
};

void registerDraw3DTool(Registry& r);

}  // namespace fp
