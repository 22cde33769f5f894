/*
 * Supplies the shared life cycle of tools: remembering the host, playing the use sound through it,
 * and cleaning up. DeleteTool marks the tool, drops the placeholder and asks the world to destroy
 * the node; onDestroy then reports to the host. Destroying the node directly also goes through
 * onDestroy, so the placeholder and the host are dealt with on either path.
 */
#include "tools/digital_tool.h"

#include <nlohmann/json.hpp>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "tools/tool_handler.h"

namespace fp {

void DigitalTool::InitTool(Node* /*toolParent*/, ToolHandler* host) {
  toolHandler = host ? host->refAs<ToolHandler>() : Ref<ToolHandler>();
}

bool DigitalTool::gone() const { return deleted_ || destroyed() || !node() || node()->destroyPending(); }

void DigitalTool::dropPlaceHolder() {
  if (Node* p = PlaceHolder.get())
    if (World* w = world()) w->destroy(p);
  // Emptying the reference makes a second call harmless, as when onDestroy follows DeleteTool.
  PlaceHolder.reset();
}

void DigitalTool::DeleteTool() {
  if (deleted_) return;
  // Set before anything is destroyed, so a call that comes back in during the teardown returns at
  // once.
  deleted_ = true;
  dropPlaceHolder();
  if (World* w = world()) w->destroy(node());
}

void DigitalTool::UseTool() {
  if (audioClipOnUse.empty()) return;
  // The sound needs a host; a tool without one stays silent.
  if (ToolHandler* host = toolHandler.get()) host->playOneShot(audioClipOnUse);
}

void DigitalTool::onDestroy() {
  dropPlaceHolder();
  if (ToolHandler* host = toolHandler.get()) host->toolDestroyed(*this);
}

void DigitalTool::dumpState(nlohmann::json& out) const {
  out["toolName"] = toolName;
  out["hideControllerOnUse"] = hideControllerOnUse;
}

void registerDigitalTool(Registry& r) {
  if (r.find<DigitalTool>()) return;  // a second registration would orphan derived types' base
  r.add<DigitalTool>("DigitalTool")
      .setting("PlaceHolderPrefab", &DigitalTool::PlaceHolderPrefab)
      .setting("ToolPivot", &DigitalTool::ToolPivot)
      .setting("usePivotsRotation", &DigitalTool::usePivotsRotation)
      .setting("toolName", &DigitalTool::toolName)
      .setting("hideControllerOnUse", &DigitalTool::hideControllerOnUse)
      .setting("toolHandler", &DigitalTool::toolHandler)
      .setting("audioClipOnUse", &DigitalTool::audioClipOnUse)
      .setting("desktopReach", &DigitalTool::desktopReach)
      .setting("PlaceHolder", &DigitalTool::PlaceHolder)
      .op("DeleteTool", &DigitalTool::DeleteTool)
      .op("UseTool", &DigitalTool::UseTool)
      .op("StopUsingTool", &DigitalTool::StopUsingTool)
      .op("SetOffHandValues", &DigitalTool::SetOffHandValues);
}

}  // namespace fp
