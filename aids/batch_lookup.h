// Which line batch an aid's lines go into: one per placed object, on its sketch node,
// so that all its perspective lines draw as one mesh per material. Main thread only.
#pragma once

namespace fp {

class LineBatch;
class Node;

// The line batch on `n` or its nearest parent that has one; else a new one on `n`.
LineBatch& lineBatchFor(Node& n);

// The widest perspective lines are drawn, in pixels of a 1080-pixel view.
inline constexpr float kConstructionLineMaxPixels = 3;

}  // namespace fp
