/*
 * Loads one small scene again and again and checks whether its navigation mesh was baked or read
 * from the cache folder. Each load builds a new world and drops it, so only the files in the
 * temporary folder carry over from one load to the next. A test must write the scene file before
 * it loads. The damage test also edits the cached file between two loads.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/nav/nav_mesh_cache.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/register_nav_types.h"
#include "platform/physics/physics.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

// The radius is the only part that varies, so two texts with different radii differ in one bake
// setting and nothing in the geometry.
std::string sceneText(float radius) {
  return R"({"name": "navcache", "nodes": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [12, 1, 12]}]},
    {"name": "Crate", "layer": 9, "position": [0, 1, 0], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]},
    {"name": "Navigation", "components": [{"type": "NavMeshSurface", "obstacleLayers": [9], "agentRadius": )" +
         std::to_string(radius) + R"(}]}]})";
}

class NavCacheTest : public ::testing::Test {
 protected:
  // Loads the scene in a new world with the cache; returns its surface's state.
  struct Loaded {
    bool baked = false;
    bool fromCache = false;
    int polygons = 0;
    size_t warnings = 0;
  };
  // The services and component types must be in place before the scene is read, since loading
  // creates the components by type name. The bake or cache read has happened by the end of one
  // step. The results are copied out because the surface dies with the world on return.
  Loaded load() {
    TestWorld w;
    w->addService(std::make_unique<Physics>(w.world()));
    w->addService(std::make_unique<NavMeshCache>(tmp / "cache"));
    registerPhysicsTypes(w->registry());
    registerNavTypes(w->registry());
    // loadScene() returns something that is true on failure, so false means the scene loaded.
    EXPECT_FALSE(w->loadScene(tmp / "nav.scene.json"));
    w.step();
    auto* s = w->findObjectOfType<NavMeshSurface>();
    EXPECT_TRUE(s);
    if (!s) return {};
    return {s->hasMesh(), s->fromCache(), s->polygonCount(), w.warnings("Navigation mesh cache")};
  }
  size_t cacheFiles() const {
    size_t n = 0;
    std::error_code ec;
    // With the error code, a cache folder that does not exist counts as 0 files instead of
    // throwing.
    for (auto& e : std::filesystem::directory_iterator(tmp / "cache", ec)) n += e.path().extension() == ".bin";
    return n;
  }
  // Returns the first .bin file found, so the answer is definite only while the cache holds a
  // single one.
  std::filesystem::path onlyFile() const {
    for (auto& e : std::filesystem::directory_iterator(tmp / "cache"))
      if (e.path().extension() == ".bin") return e.path();
    return {};
  }

  TempFolder tmp;
};

TEST_F(NavCacheTest, SecondLoadReadsTheCacheAndAChangedSceneBakesAgain) {
  tmp.write("nav.scene.json", sceneText(0.3f));
  const Loaded first = load();
  EXPECT_TRUE(first.baked);
  EXPECT_FALSE(first.fromCache);
  EXPECT_EQ(cacheFiles(), 1u);
  const Loaded second = load();
  EXPECT_TRUE(second.baked);
  EXPECT_TRUE(second.fromCache);
  EXPECT_EQ(second.polygons, first.polygons);
  EXPECT_EQ(second.warnings, 0u);

  tmp.write("nav.scene.json", sceneText(0.5f));
  const Loaded changed = load();
  EXPECT_TRUE(changed.baked);
  EXPECT_FALSE(changed.fromCache) << "other settings, other key";
  // The new settings add a file beside the old one; the earlier entry is not replaced.
  EXPECT_EQ(cacheFiles(), 2u);
}

// Each row damages the cached file another way: the load says so, bakes again and
// writes a good file, which the next load reads.
TEST_F(NavCacheTest, DamagedCacheIsReportedAndBakedAgain) {
  struct Case {
    const char* name;
    void (*damage)(std::string&);
  };
  // "flipped byte" leaves the length and the first bytes intact, so the damage can only be noticed
  // from the content. "cut short" relies on the file being longer than 10 bytes.
  const Case cases[] = {
      {"flipped byte", [](std::string& b) { b[b.size() / 2] ^= 0x5a; }},
      {"cut short", [](std::string& b) { b.resize(b.size() - 10); }},
      {"too short", [](std::string& b) { b.resize(5); }},
      {"other magic", [](std::string& b) { b[0] = 'X'; }},
      {"other key", [](std::string& b) { b[16] ^= 1; }},
      {"empty", [](std::string& b) { b.clear(); }},
  };
  tmp.write("nav.scene.json", sceneText(0.3f));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one folder. This load bakes for the first row and afterwards finds the good
    // file the previous row left, so there is a single file to damage each time.
    ASSERT_TRUE(load().baked);
    const auto file = onlyFile();
    std::string bytes;
    {
      std::ifstream in(file, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The blocks around this close each stream in time: the reader before the file is rewritten,
    // the writer before the next load, so that all bytes are on disk.
    c.damage(bytes);
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << bytes;
    }
    const Loaded damaged = load();
    EXPECT_TRUE(damaged.baked);
    EXPECT_FALSE(damaged.fromCache);
    EXPECT_EQ(damaged.warnings, 1u);
    const Loaded after = load();
    EXPECT_TRUE(after.fromCache) << "the damaged file was replaced";
  }
}

TEST_F(NavCacheTest, WithoutACacheServiceEveryLoadBakes) {
  tmp.write("nav.scene.json", sceneText(0.3f));
  // The world is built by hand because load() would add the cache service.
  TestWorld w;
  registerPhysicsTypes(w->registry());
  registerNavTypes(w->registry());
  ASSERT_FALSE(w->loadScene(tmp / "nav.scene.json"));
  w.step();
  auto* s = w->findObjectOfType<NavMeshSurface>();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->hasMesh()) << "sizes set in the scene need no mesh source";
  EXPECT_FALSE(s->fromCache());
  // Without the service, baking must not even create the folder.
  EXPECT_FALSE(std::filesystem::exists(tmp / "cache"));
}

}  // namespace
}  // namespace fp::test
