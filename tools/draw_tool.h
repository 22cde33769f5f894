// DrawTool: a tool without behaviour of its own (no use, no stop, no sound); the
// drawing pens build on its settings. Main thread only.
#pragma once

#include "platform/core/ref.h"
#include "tools/digital_tool.h"

namespace fp {

class DrawTool : public DigitalTool {
 public:
  Ref<Node> LinesParent;
  bool drawInPlane = true;
  float lineWidth = 0;

  void UseTool() override {}
  void StopUsingTool() override {}
};

void registerDrawTool(Registry& r);

}  // namespace fp
