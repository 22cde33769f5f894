/*
 * Owns a World that advances only when a test runs its frames.
 */
#include "tests/support/test_world.h"

#include "platform/core/log.h"
#include "platform/core/node.h"

namespace fp::test {

TestWorld::TestWorld(const std::filesystem::path& contentRoot) {
  WorldOptions o;
  o.contentRoot = contentRoot;
  o.echoLog = false;
  world_ = std::make_unique<World>(o);
  // The store takes the world's log, so the world has to exist first.
  world_->setPrefs(std::make_unique<PreferenceStore>(":memory:", world_->log()));
}

void TestWorld::step(int frames, double dt) {
  for (int i = 0; i < frames; ++i) world_->runFrame(dt);
}

void TestWorld::runFor(double seconds, double dt) {
  // The margin absorbs rounding: five frames of 0.02 may add up to just under 0.1, and a sixth
  // would run without it.
  const double end = world_->time() + seconds - 1e-9;
  while (world_->time() < end) world_->runFrame(dt);
}

size_t TestWorld::warnings(const std::string& text) {
  size_t n = 0;
  for (auto& l : log().lines())
    if (l.level == LogLevel::Warning && l.text.find(text) != std::string::npos) ++n;
  return n;
}

size_t TestWorld::liveChildren(const Node* n) {
  size_t k = 0;
  for (auto& c : n->children())
    if (!c->destroyPending()) ++k;
  return k;
}

}  // namespace fp::test
