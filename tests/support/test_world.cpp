#include "tests/support/test_world.h"

namespace fp::test {

TestWorld::TestWorld(const std::filesystem::path& contentRoot) {
  WorldOptions o;
  o.contentRoot = contentRoot;
  o.echoLog = false;
  world_ = std::make_unique<World>(o);
  world_->setPrefs(std::make_unique<PreferenceStore>(":memory:", world_->log()));
}

void TestWorld::step(int frames, double dt) {
  for (int i = 0; i < frames; ++i) world_->runFrame(dt);
}

void TestWorld::runFor(double seconds, double dt) {
  const double end = world_->time() + seconds - 1e-9;
  while (world_->time() < end) world_->runFrame(dt);
}

}  // namespace fp::test
