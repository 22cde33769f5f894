// The inventory: its grid, opening and closing, folders handing tools to hosts and
// making solids, and the folder chosen last.
#include <gtest/gtest.h>

#include "course/tool_host.h"
#include "objects/folder.h"
#include "objects/inventory.h"
#include "platform/physics/collider.h"
#include "platform/ui/ui_text.h"
#include "tests/objects/objects_test_support.h"
#include "tools/digital_tool.h"
#include "tools/tool_handler.h"

namespace fp::test {
namespace {

using J = nlohmann::json;

// A tool host that only notes what it was handed.
struct FakeToolHost : Component, ToolHost {
  // Template names in the order they were handed over. An empty reference is noted as "?" instead
  // of being followed, so it shows up as a wrong name in a test.
  std::vector<std::string> activated;
  void HideTool() override {}
  void ShowTool() override {}
  void ActivateTool(const TemplateRef& t) override { activated.push_back(t ? t->name : std::string("?")); }
};

// Builds the inventory node with its grid, which starts inactive. `settings` is written over the
// defaults key by key, so a test can replace any of them, references included. "#grid" is the
// child made here; "#desk" has to come from the scene, and InventoryWorld adds it.
nlohmann::json inventoryNode(nlohmann::json settings) {
  nlohmann::json inv = {{"type", "Inventory"},
                        {"FolderPrefab", "template:InventoryFolder"},
                        {"FolderParent", "#grid"},
                        {"InventoryParent", "#grid"},
                        {"objectManager", "#managers/ObjectManager"},
                        {"desktopToolHost", "#desk/FakeToolHost"}};
  for (auto& [k, v] : settings.items()) inv[k] = v;
  return {{"id", "inv"},
          {"name", "Inventory"},
          {"components", {inv}},
          {"children", {{{"id", "grid"}, {"name", "Grid"}, {"active", false}}}}};
}

// The base constructor is told not to load, because FakeToolHost must be registered before a scene
// that names it is loaded. Inventory and desk are then added to whatever nodes the test passes in
// `extra`.
struct InventoryWorld : ObjectsWorld {
  explicit InventoryWorld(nlohmann::json settings = nlohmann::json::object(), nlohmann::json extra = nlohmann::json::array())
      : ObjectsWorld(nlohmann::json::object(), nlohmann::json::array(), false) {
    tw->registry().add<FakeToolHost>("FakeToolHost");
    extra.push_back(inventoryNode(std::move(settings)));
    extra.push_back({{"id", "desk"}, {"name", "Desk"}, {"components", {{{"type", "FakeToolHost"}}}}});
    loadScene(nlohmann::json::object(), extra);
  }
  Inventory& inv() { return *tw->find("Inventory")->getComponent<Inventory>(); }
  FakeToolHost& desk() { return *tw->find("Desk")->getComponent<FakeToolHost>(); }
  Node* grid() { return tw->find("Inventory/Grid"); }
  // Follows the order of InventoryItems and leaves out nodes already marked for destruction, which
  // still exist until the frame ends. The pointers are good until the grid is next closed or
  // rebuilt, so tests fetch them again after a toggle.
  std::vector<Node*> folders() {
    std::vector<Node*> out;
    for (auto& r : inv().InventoryItems)
      if (Node* n = r.get(); n && !n->destroyPending()) out.push_back(n);
    return out;
  }
  // at() throws when there are fewer folders than expected, which fails the test instead of
  // reading past the end.
  Folder& folder(size_t k) { return *folders().at(k)->getComponent<Folder>(); }
  Node* camera() { return tw->find("Main Camera"); }
};

// The grid test lists the same names in the same order; change both together.
const nlohmann::json kSixSolids = {"template:Box", "template:Sphere", "template:Cylinder",
                                   "template:Kegel", "template:Pyramid", "template:Ramp"};

struct GridCase {
  int sizeX, sizeY;
  Vec3 offset;
};

class InventoryGrid : public ::testing::TestWithParam<GridCase> {};

// Two orders meet here. Folders are created column by column, templates are dealt out row by row.
// In the 4 x 5 grid folder 5 is column 1, row 0 and gets template 1, Sphere, while folder 1 is
// column 0, row 1 and gets template 4, Pyramid.
TEST_P(InventoryGrid, FoldersStandInColumnsAndRowsAndTemplatesFillRowByRow) {
  const GridCase c = GetParam();
  InventoryWorld w(J{{"sizeX", c.sizeX}, {"sizeY", c.sizeY}, {"folderOffset", {c.offset.x, c.offset.y, c.offset.z}},
                    {"inventoryOffsetFromXRig", {0, 0.2, 1}}, {"Prefabs", kSixSolids}});
  w.inv().ToggleInventory();
  w.tw.step(1);
  const auto folders = w.folders();
  ASSERT_EQ(folders.size(), static_cast<size_t>(c.sizeX * c.sizeY));
  // The camera is not turned here, so the offset applies along the world axes.
  const Vec3 root = w.camera()->position() + Vec3(0, 0.2f, 1);
  const std::vector<std::string> names = {"Box", "Sphere", "Cylinder", "Kegel", "Pyramid", "Ramp"};
  size_t n = 0;
  for (int i = 0; i < c.sizeX; ++i)
    for (int j = 0; j < c.sizeY; ++j, ++n) {
      Node* f = folders[n];
      // x grows with the column and y with the row, but z is added once to every folder. With
      // {0.3, -0.4, 0.1} folder 0,0 stands 0.1 behind the root and folder 1,1 at (0.3, -0.4, 0.1)
      // from it.
      const Vec3 want = root + Vec3(c.offset.x * i, c.offset.y * j, c.offset.z);
      EXPECT_NEAR(glm::distance(f->position(), want), 0, 1e-4) << "folder " << i << "," << j;
      EXPECT_EQ(f->parent(), w.grid());
      const size_t k = static_cast<size_t>(i + j * c.sizeX);
      auto& folder = *f->getComponent<Folder>();
      if (k < names.size()) {
        ASSERT_TRUE(folder.Prefab) << k;
        EXPECT_EQ(folder.Prefab->name, names[k]);
        EXPECT_TRUE(folder.Object);
        EXPECT_TRUE(folder.myCollider->enabled());
      } else {
        EXPECT_FALSE(folder.Prefab) << k;
        // An empty folder cannot be hit.
        EXPECT_FALSE(folder.myCollider->enabled());
      }
    }
}

// The 4 x 5 grid has more places than the six templates and so is the case that reaches the empty
// folders. The others hold 4, 5 and 3, which leaves templates over that must not appear.
INSTANTIATE_TEST_SUITE_P(Layouts, InventoryGrid,
                         ::testing::Values(GridCase{4, 5, {1, -1, 0}}, GridCase{2, 2, {0.3f, -0.4f, 0.1f}},
                                           GridCase{5, 1, {0.5f, 0, 0}}, GridCase{1, 3, {0, -0.2f, 0}}));

TEST(Inventory, DefaultsWithSixTemplatesFillTheTopRowAndTwoPlacesOfTheSecond) {
  InventoryWorld w(J{{"Prefabs", kSixSolids}});
  w.inv().ToggleInventory();
  w.tw.step(1);
  const auto folders = w.folders();
  // No size is set, so this pins the defaults of 4 columns by 5 rows.
  ASSERT_EQ(folders.size(), 20u);
  // Column-major order: folder i * 5 + j is column i, row j.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(folders[static_cast<size_t>(i * 5)]->getComponent<Folder>()->Prefab) << i;
  // Row 1 asks for templates 4 to 7, of which 4 and 5 exist: columns 0 and 1 are filled, 2 and 3
  // stay empty.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(static_cast<bool>(folders[static_cast<size_t>(i * 5 + 1)]->getComponent<Folder>()->Prefab), i < 2) << i;
}

// A folder shows its label in the learner's language; a template with no label shows its name.
TEST(Inventory, FolderLabelsAreInTheLearnersLanguage) {
  struct Case {
    Language lang;
    const char* box;
    const char* pencil;
  };
  // Each language gets a world of its own, with the language set before the first opening builds
  // the folders and their labels.
  for (const Case& c : {Case{Language::German, "Würfel", "Farbstift"}, Case{Language::English, "Box", "Colour pencil"}}) {
    InventoryWorld w(J{{"Prefabs", {"template:Box", "template:ColorPencilTool", "template:Fox"}}});
    w.settings().languageChoice = c.lang;
    w.inv().ToggleInventory();
    w.tw.step(1);
    auto label = [&](size_t k) { return w.folder(k).ToolsName->text; };
    EXPECT_EQ(label(0), c.box);
    EXPECT_EQ(label(5), c.pencil);  // column-major: the second template is column 1, row 0
    // The third template is column 2, row 0, hence folder 2 * 5 = 10.
    EXPECT_EQ(label(10), "Fox");
  }
}

TEST(Inventory, TogglingTwiceOpensOnceAndClosesWithNoFoldersLeft) {
  InventoryWorld w(J{{"Prefabs", kSixSolids}, {"sizeX", 2}, {"sizeY", 2}});
  int opened = 0;
  auto sub = w.inv().onInventoryOpened([&] { ++opened; });
  EXPECT_FALSE(w.grid()->activeSelf());
  w.inv().ToggleInventory();
  w.tw.step(1);
  EXPECT_TRUE(w.inv().isVisible);
  EXPECT_TRUE(w.grid()->activeSelf());
  EXPECT_EQ(w.folders().size(), 4u);
  EXPECT_EQ(opened, 1);
  w.inv().ToggleInventory();
  w.tw.step(1);
  EXPECT_FALSE(w.inv().isVisible);
  EXPECT_FALSE(w.grid()->activeSelf());
  // folders() reads the inventory's own list; counting the grid's children also finds a folder
  // that was dropped from the list but never destroyed.
  EXPECT_EQ(TestWorld::liveChildren(w.grid()), 0u);
  EXPECT_EQ(opened, 1);
}

TEST(Inventory, OpensInTheNewViewingDirection) {
  InventoryWorld w(J{{"Prefabs", kSixSolids}, {"inventoryOffsetFromXRig", {0, 0, 2}}});
  w.inv().ToggleInventory();
  w.tw.step(1);
  const Vec3 eye = w.camera()->position();
  EXPECT_NEAR(glm::distance(w.folders()[0]->position(), eye + Vec3(0, 0, 2)), 0, 1e-4);
  w.inv().ToggleInventory();
  // Turned while the grid is closed, so the next opening has to use the new direction. A yaw of 90
  // degrees takes the offset (0, 0, 2) to (2, 0, 0).
  w.camera()->setEulerAngles({20, 90, 0});  // the pitch does not tilt the grid
  w.inv().ToggleInventory();
  w.tw.step(1);
  EXPECT_NEAR(glm::distance(w.folders()[0]->position(), eye + Vec3(2, 0, 0)), 0, 1e-3);
  EXPECT_NEAR(w.folders()[0]->eulerAngles().y, 90, 1e-2);
  // An angle a little below zero can be read as nearly 360, so it is brought to a signed value
  // before it is compared with 0.
  EXPECT_NEAR(signedDegrees(w.folders()[0]->eulerAngles().x), 0, 1e-2);
}

TEST(Inventory, PlacingAgainOverAGridDoesNotPileTwoGrids) {
  InventoryWorld w(J{{"Prefabs", kSixSolids}, {"sizeX", 2}, {"sizeY", 3}});
  // PlaceInventory then finds folders already there and must replace them: 2 x 3 gives 6, two
  // piled grids would give 12.
  w.inv().UpdateInventory();  // a grid built while closed
  w.inv().PlaceInventory();
  w.tw.step(1);
  EXPECT_TRUE(w.inv().isVisible);
  EXPECT_EQ(w.folders().size(), 6u);
  EXPECT_EQ(TestWorld::liveChildren(w.grid()), 6u);
  // The older toggle leaves the root's visibility to the scene.
  EXPECT_FALSE(w.grid()->activeSelf());
  // The second call finds the inventory visible and closes it.
  w.inv().PlaceInventory();
  w.tw.step(1);
  EXPECT_EQ(TestWorld::liveChildren(w.grid()), 0u);
}

TEST(Inventory, MissingTemplatesAreLoggedOnceAndLeftOut) {
  InventoryWorld w(J{{"Prefabs", nlohmann::json::array()}, {"PrefabNames", {"Box", "NoSuchTool", "Sphere", "NoSuchTool"}}});
  // Open, close, open: the names are needed for two openings, and the missing one is listed twice,
  // yet one log line is allowed.
  w.inv().ToggleInventory();
  w.inv().ToggleInventory();
  w.inv().ToggleInventory();
  w.tw.step(1);
  ASSERT_EQ(w.inv().Prefabs.size(), 2u);
  EXPECT_EQ(w.inv().Prefabs[1]->name, "Sphere");
  EXPECT_EQ(w.tw.log().count("no template 'NoSuchTool'"), 1u);
  // The missing name leaves no gap: Sphere moves up to template 1, which is folder 5 in the
  // default grid.
  ASSERT_TRUE(w.folder(5).Prefab);  // column 1 of the top row
  EXPECT_EQ(w.folder(5).Prefab->name, "Sphere");
}

TEST(Inventory, AddedTemplatesShowFromTheNextOpening) {
  InventoryWorld w(J{{"Prefabs", {"template:Box"}}, {"sizeX", 2}, {"sizeY", 1}});
  w.inv().ToggleInventory();
  w.tw.step(1);
  EXPECT_FALSE(w.folder(1).Prefab);
  std::string err;
  w.inv().AddItemToInventory(w.tw->assets().templateFile("Sphere", &err));
  // The open grid is not touched by the addition; the new template appears after closing and
  // opening again.
  EXPECT_FALSE(w.folder(1).Prefab);
  w.inv().ToggleInventory();
  w.inv().ToggleInventory();
  w.tw.step(1);
  ASSERT_TRUE(w.folder(1).Prefab);
  EXPECT_EQ(w.folder(1).Prefab->name, "Sphere");
}

TEST(Inventory, TheDisplayedCopyIsNotAPlacedObject) {
  InventoryWorld w(J{{"Prefabs", kSixSolids}, {"sizeX", 2}, {"sizeY", 1}});
  const size_t before = w.manager().objectsInScene.size();
  w.inv().ToggleInventory();
  // Solids register themselves when they start, so the copy is given a few frames in which it
  // could do so wrongly.
  w.tw.step(3);
  EXPECT_EQ(w.manager().objectsInScene.size(), before);
  Node* copy = w.folder(0).Object.get();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->parent(), w.folders()[0]);
  // The folder's own collider is the one to be hit, so the copy's is off.
  EXPECT_FALSE(copy->getComponent<Collider>()->enabled());
}

// ---------------------------------------------------------------- folders and hosts

struct HostCase {
  const char* who;  // "RightHand", "LeftHand" (no host) or "mouse"
  bool handed;
};

class FolderHandsTool : public ::testing::TestWithParam<HostCase> {};

// The tool goes to the host found below the activating hand, or to the desktop host for the mouse.
// The right hand has a host in every case, so the left-hand case also shows that a tool is not
// passed to the other hand.
TEST_P(FolderHandsTool, ToTheActivatingHandsHost) {
  const HostCase c = GetParam();
  InventoryWorld w(J{{"Prefabs", {"template:ColorPencilTool", "template:Box"}}, {"sizeX", 2}, {"sizeY", 1}},
                   {{{"id", "rightTools"}, {"name", "RightTools"}, {"components", {{{"type", "FakeToolHost"}}}}}});
  // The host sits on a child of the hand's interactor node.
  Node* hostNode = w.tw->find("RightTools");
  hostNode->setParent(w.tw->find("RightHand"), false);
  auto& right = *hostNode->getComponent<FakeToolHost>();
  w.inv().ToggleInventory();
  w.tw.step(1);
  Folder& f = w.folder(0);
  EXPECT_TRUE(f.hasTool);
  EXPECT_EQ(f.toolName, "Colour pencil");
  const InteractionEvent e = std::string(c.who) == "mouse" ? ObjectsWorld::mouse() : w.handEvent(c.who);
  f.SelectMe(e);
  // For the left hand this picks the right host's list, which is not used: that case checks both
  // lists below.
  const auto& got = std::string(c.who) == "mouse" ? w.desk().activated : right.activated;
  if (c.handed) {
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], "ColorPencilTool");
    EXPECT_TRUE(f.selected);
  } else {
    EXPECT_TRUE(right.activated.empty());
    EXPECT_TRUE(w.desk().activated.empty());
    // With no host to take the tool the choice does not count, neither in the folder nor in the
    // inventory.
    EXPECT_FALSE(f.selected);
    EXPECT_EQ(w.inv().activeFolder(), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Hosts, FolderHandsTool,
                         ::testing::Values(HostCase{"RightHand", true}, HostCase{"LeftHand", false},
                                           HostCase{"mouse", true}));

// Uses the real ToolHandler in place of the fake one. If it took the folder's copy itself, putting
// the tool away would leave the folder empty.
TEST(Inventory, ARealHandHostHoldsAFreshToolNotTheFoldersCopy) {
  InventoryWorld w(J{{"Prefabs", {"template:ColorPencilTool"}}, {"sizeX", 1}, {"sizeY", 1}},
                   {{{"id", "rightTools"}, {"name", "RightTools"}, {"components", {{{"type", "ToolHandler"}, {"hand", 1}}}}}});
  Node* hostNode = w.tw->find("RightTools");
  hostNode->setParent(w.tw->find("RightHand"), false);
  w.inv().ToggleInventory();
  w.tw.step(1);
  Folder& f = w.folder(0);
  // Remembered before the choice, to compare with the node the host ends up holding.
  Node* copy = f.Object.get();
  f.SelectMe(w.handEvent("RightHand"));
  w.tw.step(1);
  auto* host = hostNode->getComponent<ToolHandler>();
  ASSERT_TRUE(host->heldTool());
  EXPECT_EQ(host->heldTool()->typeName(), "ColorPencilTool");
  Node* held = host->heldTool()->node();
  EXPECT_NE(held, copy);
  EXPECT_TRUE(hostNode->isAncestorOf(held));
  // Putting the tool away leaves the folder's copy in the folder.
  host->DeActivateTool();
  w.tw.step(1);
  ASSERT_TRUE(f.Object);
  EXPECT_EQ(f.Object->parent(), w.folders()[0]);
}

TEST(Inventory, ChoosingASolidFolderPlacesThatSolid) {
  InventoryWorld w(J{{"Prefabs", {"template:ColorPencilTool", "template:Pyramid"}}, {"sizeX", 2}, {"sizeY", 1}});
  const size_t before = w.manager().objectsInScene.size();
  w.inv().ToggleInventory();
  w.tw.step(1);
  w.folder(1).SelectMe(ObjectsWorld::mouse());
  w.tw.step(2);
  ASSERT_EQ(w.manager().objectsInScene.size(), before + 1);
  EXPECT_EQ(ObjectsWorld::view(w.manager().objectsInScene.back().get()).geometryType, GeometryType::Pyramid);
  // PrefabIndex is the number of the geometry type, not the folder's place in the grid.
  EXPECT_EQ(w.manager().PrefabIndex, static_cast<int>(GeometryType::Pyramid));
  // The mouse closes the grid behind it.
  EXPECT_FALSE(w.inv().isVisible);
}

// Closing must clear the choice at once, although the folder nodes may live until the frame ends.
// UnselectFolder is called at both moments, as it has to cope with no chosen folder each time.
TEST(Inventory, TheFolderChosenLastIsForgottenWhenItGoes) {
  InventoryWorld w(J{{"Prefabs", {"template:Box", "template:Sphere"}}, {"sizeX", 2}, {"sizeY", 1}});
  w.inv().ToggleInventory();
  w.tw.step(1);
  w.folder(0).SelectTool();
  EXPECT_EQ(w.inv().activeFolder(), w.folders()[0]);
  w.folder(1).SelectTool();
  // One folder is chosen at a time: taking the second lets go of the first.
  EXPECT_FALSE(w.folder(0).selected);
  EXPECT_TRUE(w.folder(1).selected);
  w.inv().ToggleInventory();
  // Gone at once, before the frame ends, and after it.
  EXPECT_EQ(w.inv().activeFolder(), nullptr);
  w.inv().UnselectFolder();
  w.tw.step(1);
  EXPECT_EQ(w.inv().activeFolder(), nullptr);
  w.inv().UnselectFolder();
  w.inv().ToggleInventory();
  w.tw.step(1);
  // The reopened grid has new folders, and the earlier choice does not carry over to the one in
  // the same place.
  EXPECT_FALSE(w.folder(1).selected);
}

TEST(Inventory, HoverPulsesTheCopyAndRestoresItsSize) {
  InventoryWorld w(J{{"Prefabs", {"template:Box"}}, {"sizeX", 1}, {"sizeY", 1}});
  w.inv().ToggleInventory();
  w.tw.step(1);
  Folder& f = w.folder(0);
  const Vec3 start = f.Startsize;
  // Size and speed are set here so that ten frames change the scale by clearly more than the 1e-3
  // checked.
  f.hoveringsizemax = 0.5f;
  f.hoveringspeed = 3;
  f.SetHovering(true);
  w.tw.step(10);
  EXPECT_GT(glm::distance(f.Object->localScale(), start), 1e-3);
  // No frame runs after this, so SetHovering(false) itself must put the size back, not a later
  // update.
  f.SetHovering(false);
  EXPECT_NEAR(glm::distance(f.Object->localScale(), start), 0, 1e-6);
}

}  // namespace
}  // namespace fp::test
