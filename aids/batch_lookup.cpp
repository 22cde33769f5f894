#include "aids/batch_lookup.h"

#include "platform/core/node.h"
#include "platform/render/line_batch.h"

namespace fp {

LineBatch& lineBatchFor(Node& n) {
  if (auto* b = n.getComponentInParent<LineBatch>()) return *b;
  auto* b = n.addComponent<LineBatch>();
  // Construction lines neither cast nor take shadows, and stay thin lines up close.
  b->castShadows = b->receiveShadows = false;
  b->maxPixelWidth = kConstructionLineMaxPixels;
  return *b;
}

}  // namespace fp
