// TestWorld: a world for logic tests: content from the source tree, log not echoed,
// preferences in memory, and a fake clock to step frames with.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/prefs.h"
#include "platform/core/world.h"

namespace fp::test {

class TestWorld {
 public:
  // Content from `contentRoot`, or from the source tree's content/ when it is empty.
  explicit TestWorld(const std::filesystem::path& contentRoot = {});
  World& world() { return *world_; }
  World* operator->() { return world_.get(); }
  Log& log() { return world_->log(); }

  // Runs `frames` frames of `dt` seconds each.
  void step(int frames = 1, double dt = 0.02);
  // Runs frames of `dt` until `seconds` of engine time have passed.
  void runFor(double seconds, double dt = 0.02);

  // How many warnings since start contain `text`.
  size_t warnings(const std::string& text);
  // The children of `n` that are not on their way out.
  static size_t liveChildren(const Node* n);

 private:
  std::unique_ptr<World> world_;
};

}  // namespace fp::test
