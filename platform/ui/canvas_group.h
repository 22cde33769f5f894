// CanvasGroup: opacity and interaction switches for a whole UI subtree.
//
// Nested groups multiply their alpha and AND their flags, up to and including a group
// that ignores its parents. `interactable` false makes every selectable below look and
// act disabled; `blocksRaycasts` false lets pointers pass through everything below.
// Main thread only.
#pragma once

#include "platform/core/component.h"

namespace fp {

class Node;

struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  void SetAlpha(float a) { alpha = a; }
};

// The combined state of every enabled group from `node` up.
GroupState groupStateOf(const Node& node);

}  // namespace fp
