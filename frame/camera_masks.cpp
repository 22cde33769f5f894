/*
 * Keeps culling masks per node in memory and adds that store to the world when no camera-mask
 * service is there yet.
 */
#include "frame/camera_masks.h"

#include "platform/core/node.h"

namespace fp {

std::optional<LayerMask> NullCameraMasks::cullingMask(const Node& n) const {
  auto it = masks_.find(&n);
  // A new node can reuse a dead node's address; the expired pointer keeps it from inheriting the
  // old mask.
  if (it == masks_.end() || it->second.node.expired()) return LayerMask::everything();
  return it->second.mask;
}

bool NullCameraMasks::setCullingMask(Node& n, LayerMask mask) {
  masks_[&n] = Entry{std::weak_ptr<const Node>(n.shared_from_this()), mask};
  return true;
}

CameraMasks& cameraMasks(World& w) {
  if (auto* m = w.service<CameraMasks>()) return *m;
  return w.addService(std::make_unique<NullCameraMasks>());
}

}  // namespace fp
