/*
 * Draws a line in space in two phases. The trigger calls startLine, which makes a node from the
 * template with two points, and update then works on the line's end every frame until the trigger
 * is released, the line is full or it is deleted. The last point is provisional: update moves it
 * with the pivot, and addPoint fixes it by appending a new last point after it. drawingActive
 * gates update and is set only when startLine has left a renderer in currentLineRenderer.
 */
#include "tools/draw_3d_tool.h"

#include <algorithm>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "frame/managers_lookup.h"
#include "objects/line_3d.h"
#include "objects/object_manager.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/line_renderer.h"
#include "platform/ui/ui_text.h"

namespace fp {

// Without a ToolPivot the tool draws from its own node, so the result is null only if the tool has
// none.
Node* Draw3DTool::pivotNode() const {
  if (Node* p = ToolPivot.get()) return p;
  return node();
}

void Draw3DTool::status(const std::string& text, bool append) {
  if (UiText* t = dbugText.get()) t->SetText(append ? t->text + text : text);
}

void Draw3DTool::InitTool(Node* toolParent, ToolHandler* host) {
  DigitalTool::InitTool(toolParent, host);
  fromManagers(objectManager, world());
}

// startLine clears currentLineRenderer before anything can fail, so a failed start leaves
// drawingActive false instead of going on with the previous line.
void Draw3DTool::UseTool() {
  status("Toolusing...\n", true);
  startLine();
  drawingActive = currentLineRenderer.get() != nullptr;
}

// The collider is fitted only while drawingActive is set. A line that addPoint has already ended
// at maxPoints is therefore not fitted a second time when the trigger is released later.
void Draw3DTool::StopUsingTool() {
  status("\nstop Tool", true);
  if (drawingActive)
    if (LineRenderer* l = currentLineRenderer.get())
      if (auto* finished = l->node()->getComponent<Line3D>()) finished->FitCollider();
  drawingActive = false;
}

void Draw3DTool::startLine() {
  currentLineRenderer.reset();
  World* w = world();
  if (!w) return;
  if (!LineObjectPrefab) {
    log().warning("Draw3DTool on '" + node()->path() + "': no line template; nothing is drawn");
    return;
  }
  const Vec3 at = pivotNode()->position();
  Node* n = w->instantiate(*LineObjectPrefab, at, Quat(1, 0, 0, 0));
  if (!n) return;  // the world has said why
  auto* line = n->getComponentInChildren<LineRenderer>(true);
  if (!line) {
    log().warning("Draw3DTool: line template '" + LineObjectPrefab->name + "' has no line renderer; nothing is drawn");
    w->destroy(n);
    return;
  }
  // References to lines deleted elsewhere are dropped here, so the list does not grow with dead
  // entries from one stroke to the next.
  std::erase_if(LineObjects, [](const Ref<Node>& r) { return !r.get(); });
  LineObjects.push_back(n->ref());
  currentLineRenderer = line->refAs<LineRenderer>();
  line->setPositionCount(2);
  line->setPosition(0, Vec3(0));
  line->setPosition(1, line->useWorldSpace ? at : line->node()->inverseTransformPoint(at));
  // Without an object manager the line is still drawn and listed in LineObjects, but it is
  // registered nowhere.
  if (ObjectManager* om = fromManagers(objectManager, w)) {
    om->AddObject(n);
    om->recordSpawn(n);
  }
}

void Draw3DTool::update(float /*dt*/) {
  if (!drawingActive) return;
  LineRenderer* line = currentLineRenderer.get();
  // A node waiting for its destruction can still be reached through the reference, so it is tested
  // for as well as a null renderer.
  if (!line || line->node()->destroyPending()) {
    drawingActive = false;  // the line was deleted while it was drawn
    return;
  }
  const int n = line->positionCount();
  // Below two points, index n - 2 would be negative. One point is added per frame until there is a
  // fixed point to measure from.
  if (n < 2) return addPoint(*line);
  const Vec3 here = pivotNode()->position();
  // Point n - 2 is the last fixed one. It is brought into world space because paintDelta is in
  // world units and a scaled line node would distort local distances. With paintDelta 0.1, a pivot
  // 0.08 away only moves the last point there; at 0.12 a new point is added at 0.12, the one left
  // at 0.08 becomes fixed, and the next distance is measured from it.
  const Vec3 fixed = line->useWorldSpace ? line->getPosition(n - 2) : line->node()->transformPoint(line->getPosition(n - 2));
  if (glm::distance(here, fixed) > paintDelta) addPoint(*line);
  else line->setPosition(n - 1, line->useWorldSpace ? here : line->node()->inverseTransformPoint(here));
}

void Draw3DTool::addPoint(LineRenderer& line) {
  const int n = line.positionCount();
  // The count includes the provisional point. With maxPoints 300 the line ends at the first move
  // beyond paintDelta after it has 300 points, and no 301st is added.
  if (n >= maxPoints) {
    StopUsingTool();
    return;
  }
  const Vec3 here = pivotNode()->position();
  line.setPositionCount(n + 1);
  line.setPosition(n, line.useWorldSpace ? here : line.node()->inverseTransformPoint(here));
}

// A null or dead reference still clears dead entries from the list and sets the status, then
// returns.
void Draw3DTool::DeleteLine(Ref<Node> line) {
  Node* n = line.get();
  std::erase_if(LineObjects, [&](const Ref<Node>& r) { return !r.get() || r.get() == n; });
  status("Linie gelöscht", false);
  if (!n) return;
  // Deleting the line being drawn ends the stroke before the node goes. StopUsingTool is not used,
  // as fitting a collider to a line about to be deleted would be wasted.
  if (LineRenderer* current = currentLineRenderer.get(); current && current->node() == n) {
    currentLineRenderer.reset();
    drawingActive = false;
  }
  ObjectManager* om = fromManagers(objectManager, world());
  if (om && om->isRegistered(n)) om->DeleteObject(n);  // it leaves the manager's list too
  else if (World* w = world()) w->destroy(n);
}

void Draw3DTool::dumpState(nlohmann::json& out) const {
  DigitalTool::dumpState(out);
  out["drawingActive"] = drawingActive;
  int lines = 0;
  // Only lines that still exist are counted, since dead references stay in the list until the next
  // start or deletion.
  for (const auto& r : LineObjects) lines += r.get() != nullptr;
  out["lines"] = lines;
  if (LineRenderer* l = currentLineRenderer.get()) out["points"] = l->positionCount();
}

void registerDraw3DTool(Registry& r) {
  r.add<Draw3DTool, DigitalTool>("Draw3DTool")
      .setting("LineObjectPrefab", &Draw3DTool::LineObjectPrefab)
      .setting("LineObjects", &Draw3DTool::LineObjects)
      .setting("paintDelta", &Draw3DTool::paintDelta)
      .setting("maxPoints", &Draw3DTool::maxPoints)
      .setting("objectManager", &Draw3DTool::objectManager)
      .setting("dbugText", &Draw3DTool::dbugText)
      .op("DeleteLine", &Draw3DTool::DeleteLine);
}

}  // namespace fp
