/*
 * Walks from a node to the root, folding each enabled CanvasGroup into one state and stopping
 * early at a group that ignores its parents.
 */
#include "platform/ui/canvas_group.h"

#include <algorithm>

#include "platform/core/node.h"

namespace fp {

GroupState groupStateOf(const Node& node) {
  GroupState s;
  for (const Node* n = &node; n; n = n->parent()) {
    for (auto* g : n->getComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      // Clamped, so a group can't brighten what is below it.
      s.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
      s.interactable = s.interactable && g->interactable;
      s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
      if (g->ignoreParentGroups) return s;
    }
  }
  return s;
}

}  // namespace fp
