// CameraMasks: how the settings store reads and writes a camera's culling mask.
//
// The store names cameras by their nodes; this port finds the camera on a node and
// its mask. The world holds one as a service; without one, cameraMasks() adds a
// NullCameraMasks that keeps a mask per node (logic tests, builds without a renderer).
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>

#include "platform/core/layers.h"
#include "platform/core/world.h"

namespace fp {

class Node;

class CameraMasks : public Service {
 public:
  // The culling mask of the camera on `n`, or nullopt when `n` carries no camera.
  virtual std::optional<LayerMask> cullingMask(const Node& n) const = 0;
  // Sets it; false when `n` carries no camera.
  virtual bool setCullingMask(Node& n, LayerMask mask) = 0;
};

// Every node counts as a camera that draws everything until its mask is set.
class NullCameraMasks : public CameraMasks {
 public:
  std::optional<LayerMask> cullingMask(const Node& n) const override;
  bool setCullingMask(Node& n, LayerMask mask) override;

 private:
  struct Entry {
    std::weak_ptr<const Node> node;
    LayerMask mask;
  };
  std::map<const Node*, Entry> masks_;
};

// The world's camera-mask port, made a NullCameraMasks when none was added.
CameraMasks& cameraMasks(World& w);

}  // namespace fp
