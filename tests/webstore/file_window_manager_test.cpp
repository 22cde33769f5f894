// The save window on the real templates (SaveWindow, FileButton): the grid of slot
// buttons, which buttons a slot shows, saving a slot's text and picture, loading and
// deleting through the object manager, the clamps, and the pictures on disk.
#include "webstore/file_window_manager.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "frame/launch_options.h"
#include "platform/render/camera.h"
#include "platform/render/png.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "tests/objects/objects_test_support.h"
#include "tests/support/temp_folder.h"
#include "webstore/file_button_visuals.h"

namespace fp::test {
namespace {

// These tests drive the save window through its own calls and through button presses, then compare
// three results: the slot visuals, the saved text and the PNG files in a temporary folder. Each
// test builds its own SaveWindowWorld, which puts settings and files in place before the scene
// loads. Slots exist only after the first opening, so tests call open() or OpenWindow() before
// they touch one. A save writes text and picture at once but changes the slot's visuals a frame
// later, which is why checks stand on both sides of step(1).
const Color kSky{0.62f, 0.78f, 0.93f, 1};  // the screenshot camera's background

// Equal as 8-bit channels are.
bool near8(const Color& a, const Color& b) {
  // Half a channel step is the largest error that rounding to 8 bits can cause. For example 0.62
  // is stored as 158/255, about 0.6196, which an exact comparison would reject.
  return std::abs(a.r - b.r) < 0.5f / 255 + 1e-6f && std::abs(a.g - b.g) < 0.5f / 255 + 1e-6f &&
         std::abs(a.b - b.b) < 0.5f / 255 + 1e-6f && std::abs(a.a - b.a) < 0.5f / 255 + 1e-6f;
}

// The folder is declared before the world, so it is made first and outlives everything that reads
// or writes pictures in it.
struct SaveWindowWorld {
  TempFolder data;
  ObjectsWorld ow{nlohmann::json::object(), nlohmann::json::array(), false};

  // `prepare` runs before the scene loads (filled slots, picture files).
  template <class F>
  explicit SaveWindowWorld(F prepare) {
    // The data folder must be known before the scene loads. `prepare` gets a world without a
    // scene: preferences and picture() work there, window() and slot() do not.
    ow.tw->addService(std::make_unique<LaunchOptions>()).dataDir = data.path();
    prepare(*this);
    ow.loadScene(nlohmann::json::object(), {{{"id", "saveWindow"}, {"template", "SaveWindow"}}});
  }
  SaveWindowWorld() : SaveWindowWorld([](SaveWindowWorld&) {}) {}

  FileWindowManager& window() { return *ow.tw->find("Save Window")->getComponent<FileWindowManager>(); }
  // at() throws for a slot that is not built, so a test that forgets to open the window fails here
  // instead of reading past the end.
  FileButtonVisuals& slot(int i) { return *window().fileButtonVisuals.at(static_cast<size_t>(i)); }
  // An empty reference counts as not shown. The second overload serves the delete button, which
  // the visuals also hold as a plain node.
  static bool shown(const Ref<Button>& b) { return b && b->node()->activeSelf(); }
  static bool shown(const Ref<Node>& n) { return n && n->activeSelf(); }
  std::filesystem::path picture(int i) { return data / FileWindowManager::pictureFileName(i); }
  // A file that cannot be opened reads as an empty string, so two missing pictures would compare
  // equal.
  std::string bytes(int i) {
    std::ifstream in(picture(i), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // This toggles, so the window must be closed when it is called; on an open window it would close
  // it.
  void open() {
    window().ToggleWindow();
    ow.tw.step(1);
  }
  std::string slotText(int i) { return ow.settings().LoadFrom(i); }
};

// A failed ASSERT only leaves this helper; the calling test goes on.
void writePicture(const std::filesystem::path& p, Color c) { ASSERT_TRUE(savePng(Image(256, 256, c), p)); }

TEST(SaveWindow, FirstOpeningShowsNineSlotsWithPicturesAndButtonsForTheFilledOnes) {
  SaveWindowWorld w([](SaveWindowWorld& s) {
    // A slot counts as filled by its text under "save_" plus its number, whether or not a picture
    // exists.
    s.ow.tw->prefs()->setString("save_1", "{\"objects\":[]}");
    s.ow.tw->prefs()->setString("save_4", "{\"objects\":[]}");
    writePicture(s.picture(1), {1, 0, 0, 1});  // slot 4 has no picture file
  });
  EXPECT_FALSE(w.window().initDone);
  w.open();
  ASSERT_TRUE(w.window().IsOpen());
  EXPECT_TRUE(w.ow.tw.log().contains("Init!"));
  ASSERT_EQ(w.window().fileButtonVisuals.size(), 9u);
  for (int j = 0; j < 9; ++j) {
    SCOPED_TRACE(j);
    auto& b = w.slot(j);
    const bool filled = j == 1 || j == 4;
    EXPECT_EQ(b.filled(), filled);
    EXPECT_TRUE(SaveWindowWorld::shown(b.SaveButton));
    EXPECT_EQ(SaveWindowWorld::shown(b.LoadButton), filled);
    EXPECT_EQ(SaveWindowWorld::shown(b.DeleteButtonGameObject), filled);
    // Three cases: text and file show the file, text alone shows black, and no text shows the
    // empty picture.
    EXPECT_EQ(b.pictureSource(), j == 1 ? "screenshot1.png" : j == 4 ? "black" : "empty");
    EXPECT_EQ(b.node()->name(), "Slot" + std::to_string(j));
  }
  EXPECT_EQ(w.slot(1).picture()->image().pixel(10, 10), Color(1, 0, 0, 1));
  EXPECT_EQ(w.slot(4).picture()->image().pixel(10, 10), Color(0, 0, 0, 1));
  // The screenshot camera is hidden; it renders only when a slot is saved.
  EXPECT_FALSE(w.window().ScreenshotCam->node()->activeSelf());
  // A second opening builds nothing more.
  w.window().ToggleWindow();
  // The toggle before closed the window, so this opens it again. Building twice would leave 18
  // children.
  w.open();
  EXPECT_EQ(TestWorld::liveChildren(w.window().SlotParent.get()), 9u);
}

TEST(SaveWindow, TheSlotsFormAGridOfCountXColumnsOffsetApartAndTheCountsAreClamped) {
  struct Case {
    int countX, saveSlots;
    int wantColumns, wantSlots;
  };
  // A column count below 1 becomes 1, which also keeps the division by it valid; the slot count is
  // held between 0 and 9.
  const Case cases[] = {{3, 9, 3, 9}, {4, 9, 4, 9}, {1, 9, 1, 9}, {0, 9, 1, 9},
                        {-2, 9, 1, 9}, {3, 12, 3, 9}, {3, 4, 3, 4}, {3, -1, 3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "CountX " << c.countX << ", saveSlots " << c.saveSlots);
    SaveWindowWorld w;
    // The fields are set after loading but before the first opening, because that is when they are
    // clamped and the grid is built.
    w.window().CountX = c.countX;
    w.window().saveSlots = c.saveSlots;
    w.window().Offset = {240, -144};
    w.open();
    EXPECT_EQ(w.window().CountX, c.wantColumns);
    EXPECT_EQ(w.window().saveSlots, c.wantSlots);
    ASSERT_EQ(w.window().fileButtonVisuals.size(), static_cast<size_t>(c.wantSlots));
    for (int j = 0; j < c.wantSlots; ++j) {
      const Vec2 at = w.slot(j).node()->getComponent<RectTransform>()->anchoredPosition;
      // Slots fill row by row: with 3 columns, slot 5 is in column 2 of row 1, at (480, -144).
      EXPECT_EQ(at, Vec2(240.0f * static_cast<float>(j % c.wantColumns), -144.0f * static_cast<float>(j / c.wantColumns)))
          << "slot " << j;
    }
    if (c.wantSlots > 0) {
      // Slots count from 0, so the count itself is the first bad index. With 4 slots, Save(4) must
      // be refused although a full window would have it.
      w.window().Save(c.wantSlots);  // one past the last slot
      EXPECT_TRUE(w.ow.tw.log().contains("no slot " + std::to_string(c.wantSlots)));
      EXPECT_FALSE(std::filesystem::exists(w.picture(c.wantSlots)));
    }
  }
}

TEST(SaveWindow, SavingSlot7WritesItsTextAndA256PictureAndTheButtonShowsIt) {
  SaveWindowWorld w;
  w.ow.placeNow("Box", {0, 0.5f, 0});
  w.open();
  ASSERT_FALSE(w.slot(7).filled());
  // The press does the whole save before it returns, so text and file are checked without a frame
  // in between.
  w.slot(7).SaveButton->Press();
  EXPECT_NE(w.slotText(7), "");
  EXPECT_NE(w.slotText(7).find("\"geometryType\":1"), std::string::npos);
  std::string error;
  const auto img = loadImageFile(w.picture(7), &error);
  ASSERT_TRUE(img) << error;
  EXPECT_EQ(img->width, 256);
  EXPECT_EQ(img->height, 256);
  EXPECT_TRUE(near8(img->pixel(128, 128), kSky));  // drawn by the screenshot camera
  EXPECT_EQ(w.window().lastSaveSlot, 7);
  // It stood where the viewer's camera stands.
  EXPECT_EQ(w.window().ScreenshotCam->node()->position(), Vec3(0, 1, -10));
  // The button shows the file once the next camera has rendered.
  EXPECT_FALSE(w.slot(7).filled());
  w.ow.tw.step(1);
  EXPECT_TRUE(w.slot(7).filled());
  EXPECT_EQ(w.slot(7).pictureSource(), "screenshot7.png");
  EXPECT_TRUE(SaveWindowWorld::shown(w.slot(7).LoadButton));
  EXPECT_TRUE(SaveWindowWorld::shown(w.slot(7).DeleteButtonGameObject));
}

TEST(SaveWindow, TwoSavesBeforeACameraRendersBothShowTheirOwnPicture) {
  SaveWindowWorld w;
  w.open();
  w.window().Save(0);
  w.window().Save(5);
  // One frame must serve both saves. If only the latest slot were remembered, slot 0 would stay
  // empty.
  w.ow.tw.step(1);
  EXPECT_TRUE(w.slot(0).filled());
  EXPECT_EQ(w.slot(0).pictureSource(), "screenshot0.png");
  EXPECT_TRUE(w.slot(5).filled());
  EXPECT_EQ(w.slot(5).pictureSource(), "screenshot5.png");
}

TEST(SaveWindow, ASlotDeletedBeforeItsNewPictureShowsStaysEmpty) {
  SaveWindowWorld w;
  w.open();
  w.window().Save(6);
  // The save still has a picture waiting to be shown; the delete must win over it in the frames
  // that follow.
  w.window().Delete(6);
  w.ow.tw.step(2);
  EXPECT_FALSE(w.slot(6).filled());
  EXPECT_EQ(w.slot(6).pictureSource(), "empty");
}

TEST(SaveWindow, LoadAndDeleteGoThroughTheObjectManager) {
  SaveWindowWorld w;
  w.ow.placeNow("Box", {0, 0.5f, 0});
  w.open();
  w.slot(2).SaveButton->Press();
  w.ow.tw.step(1);
  // The original box has to be gone first, or the count of 1 after loading would prove nothing.
  w.ow.manager().DespawnAllObjects();
  w.ow.tw.step(1);
  ASSERT_TRUE(w.ow.manager().objectsInScene.empty());

  w.slot(2).LoadButton->Press();
  // Loading runs over several frames, so it is still under way right after the press.
  EXPECT_TRUE(w.ow.manager().loading());
  w.ow.tw.runFor(1.5);
  EXPECT_FALSE(w.ow.manager().loading());
  EXPECT_EQ(w.ow.manager().objectsInScene.size(), 1u);

  w.slot(2).DeleteButton->Press();
  EXPECT_EQ(w.slotText(2), "");
  EXPECT_FALSE(w.slot(2).filled());
  EXPECT_EQ(w.slot(2).pictureSource(), "empty");
  EXPECT_FALSE(SaveWindowWorld::shown(w.slot(2).LoadButton));
  EXPECT_FALSE(SaveWindowWorld::shown(w.slot(2).DeleteButtonGameObject));
  EXPECT_TRUE(SaveWindowWorld::shown(w.slot(2).SaveButton));
  EXPECT_TRUE(std::filesystem::exists(w.picture(2)));  // pictures stay on the device
}

TEST(SaveWindow, ASaveWhileASlotIsLoadingIsRefusedAndTouchesNeitherTextNorPicture) {
  SaveWindowWorld w;
  w.ow.placeNow("Box", {0, 0.5f, 0});
  w.open();
  ASSERT_TRUE(w.window().Save(3));
  w.ow.tw.step(1);
  const std::string text = w.slotText(3), picture = w.bytes(3);
  // The sphere makes the scene differ from the saved text, so a save that slipped through would
  // change the slot's text.
  w.ow.placeNow("Sphere", {2, 0.5f, 0});
  w.window().Load(3);
  ASSERT_TRUE(w.ow.manager().loading());
  std::filesystem::remove(w.picture(3));
  writePicture(w.picture(3), {0, 1, 0, 1});  // any change to the file would show
  const std::string marked = w.bytes(3);
  EXPECT_FALSE(w.window().Save(3));
  EXPECT_TRUE(w.ow.tw.log().contains("refused while a slot is loading"));
  EXPECT_EQ(w.bytes(3), marked);
  EXPECT_EQ(w.slotText(3), text);
  w.ow.tw.runFor(1.5);
  EXPECT_FALSE(w.ow.manager().loading());
  (void)picture;
}

TEST(SaveWindow, AFailedPictureWriteKeepsTheOldPictureWhole) {
  SaveWindowWorld w([](SaveWindowWorld& s) {
    s.ow.tw->prefs()->setString("save_4", "{\"objects\":[]}");
    writePicture(s.picture(4), {1, 0, 0, 1});
  });
  w.open();
  // The directory made below takes the temporary name, process id included, so that file cannot be
  // opened. Code that wrote straight to screenshot4.png would still succeed and fail the byte
  // comparison.
  const std::string old = w.bytes(4);
  // The temporary file the picture is written to first cannot be made.
  std::filesystem::create_directories(w.data / ("screenshot4.png.tmp" + std::to_string(::getpid())));
  // The result reports the text only; a lost picture is just logged.
  EXPECT_TRUE(w.window().Save(4));  // the scene text is saved all the same
  EXPECT_TRUE(w.ow.tw.log().contains("picture not written"));
  EXPECT_EQ(w.bytes(4), old);
  w.ow.tw.step(1);
  EXPECT_EQ(w.slot(4).pictureSource(), "screenshot4.png");
  EXPECT_EQ(w.slot(4).picture()->image().pixel(5, 5), Color(1, 0, 0, 1));
}

TEST(SaveWindow, OpeningFromTheHandMenuOrTheBaseOperationsAlsoBuildsTheSlots) {
  SaveWindowWorld w;
  // No frame runs after this call, so the slots must be built inside it.
  w.window().OpenWindow();
  EXPECT_TRUE(w.window().initDone);
  EXPECT_EQ(w.window().fileButtonVisuals.size(), 9u);
}

}  // namespace
}  // namespace fp::test
