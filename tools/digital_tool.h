// DigitalTool: the base of every tool a hand can carry (brushes, palettes, pickers,
// pens, placers). It sits on the root node of a tool template; the hand's tool host
// (ToolHandler) creates the tool, hands it use and stop-using as the trigger goes down
// and up, and removes it again.
//
// The tool owns its PlaceHolder: it goes when the tool goes, however the tool goes.
// DeleteTool works once; later calls do nothing. When the tool is destroyed it tells its
// host, so that a companion in the other hand or a hidden controller model is not left
// behind. Main thread only.
#pragma once

#include <string>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class Node;
class Registry;
class ToolHandler;

class DigitalTool : public Component {
 public:
  // ---- settings
  Ref<Node> PlaceHolderPrefab;    // the tool's visible placeholder object
  Ref<Node> ToolPivot;            // working point; rays cast along its forward
  bool usePivotsRotation = false;  // placed objects take the pivot's rotation
  std::string toolName;
  bool hideControllerOnUse = false;  // hide the hand's controller model while held
  Ref<ToolHandler> toolHandler;      // the host, set by InitTool
  AssetRef audioClipOnUse;           // played once on use
  // On the desktop, how far along the mouse ray the working point stands; 0: the mouse
  // host's own distance. Tools that put things into the scene work further out than a
  // hand's reach, or what they make lands at the camera.
  float desktopReach = 0;

  // ---- state
  Ref<Node> PlaceHolder;  // belongs to the tool and is destroyed with it

  // Virtual operations, in slot order.
  // Right after the tool is created or handed to a hand: stores the host.
  virtual void InitTool(Node* toolParent, ToolHandler* host);
  // After the companion in the other hand has been created and initialised.
  virtual void SetOffHandValues() {}
  // Removes the tool: its PlaceHolder, then its own node. Once only.
  virtual void DeleteTool();
  // Trigger down: plays audioClipOnUse once on the host's sound source.
  virtual void UseTool();
  // Trigger up.
  virtual void StopUsingTool() {}

  // True once DeleteTool has run.
  bool deleted() const { return deleted_; }
  // True once DeleteTool has run or the tool's node is on its way out.
  bool gone() const;

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onDestroy() override;

 private:
  void dropPlaceHolder();
  bool deleted_ = false;
};

// Registers "DigitalTool" once; derived tools register after it with add<T, DigitalTool>.
void registerDigitalTool(Registry& r);

}  // namespace fp
