// AddOffhandTool: a marker on a tool template's root node asking the tool host for a
// companion tool in the other hand, made from offhandDigitalToolPrefab.
// Main thread only.
#pragma once

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class Node;
class Registry;
class RigManager;

class AddOffhandTool : public Component {
 public:
  TemplateRef offhandDigitalToolPrefab;  // the companion's template
  Ref<RigManager> rigManager;

  // Fills rigManager from the managers node when it is empty.
  void Init(Node* toolParent);
};

void registerAddOffhandTool(Registry& r);

}  // namespace fp
