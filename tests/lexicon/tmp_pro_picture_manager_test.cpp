// Pictures in a lexicon text: where they hang, which picture they show, clicks on them.
#include "lexicon/tmp_pro_picture_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "lexicon/rich_text_removal.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/render/png.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"
#include "ui/clickable_object.h"
#include "ui/mouse_over_object.h"

namespace fp::test {
namespace {

// A content folder of its own: a 40 x 20 picture, a 10 x 10 default, a broken file, and
// the picture template.
class Pictures : public ::testing::Test {
 protected:
  // The content is written while `tw` is being initialised, so the world finds the files from its
  // start. The component types are registered ahead of the template that names them, and the
  // manager has its template, default picture and height before the first step.
  Pictures() : tw(makeContent(folder)) {
    registerUiTypes(tw->registry());
    registerClickableObject(tw->registry());
    registerMouseOverObject(tw->registry());
    registerTMPProPictureManager(tw->registry());
    UiSystemOptions o;
    o.screenSize = {800, 600};
    installUi(tw.world(), o);
    Node* canvas = tw->createNode("Canvas");
    canvas->addComponent<RectTransform>();
    canvas->addComponent<Canvas>()->renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    box = tw->createNode("Text", canvas);
    auto* rt = box->addComponent<RectTransform>();
    rt->sizeDelta = {600, 400};
    text = box->addComponent<UiText>();
    text->fontSize = 20;
    Node* holder = tw->createNode("Pictures", canvas);
    holder->addComponent<RectTransform>()->sizeDelta = {800, 600};
    manager = holder->addComponent<TMPProPictureManager>();
    std::string error;
    manager->PicturePrefab = tw->assets().templateFile("Picture", &error);
    EXPECT_TRUE(manager->PicturePrefab) << error;
    manager->defaultimage = AssetRef{"texture", "bilder/standard.png"};
    manager->pictureHeight = 30;
    tw.step();
  }

  // Static because it runs in the initialiser list, before the world and the other members exist.
  // It returns the folder's path so that it can be passed straight to `tw`.
  static std::filesystem::path makeContent(const TempFolder& f) {
    std::filesystem::create_directories(f / "bilder");
    EXPECT_TRUE(savePng(Image(40, 20, Color(1, 0, 0, 1)), f / "bilder/breit.png"));
    EXPECT_TRUE(savePng(Image(10, 10, Color(0, 0, 1, 1)), f / "bilder/standard.png"));
    // Plain text under a PNG name: the file exists but cannot be decoded, unlike a name with no
    // file at all.
    f.write("bilder/kaputt.png", "kein PNG");
    f.write("templates/Picture.json", R"({"name": "Picture", "components": [
      {"type": "RectTransform", "pivot": [0, 1], "sizeDelta": [30, 30]},
      {"type": "RawImage"}, {"type": "ClickableObject"}, {"type": "MouseOverObject"}]})");
    return f.path();
  }

  // Where the letter at byte `index` of `plain` has the top-left corner of its glyph box,
  // laid out on its own.
  Vec3 glyphTopLeft(const std::string& plain, size_t index) {
    TextLayout l = text->layoutOf(plain);
    // `index` counts bytes while the layout counts characters, so it has to be translated. A
    // negative result means that the byte has no laid-out character.
    const int c = l.charIndexForSource(index);
    EXPECT_GE(c, 0);
    const LaidOutChar& g = l.chars[static_cast<size_t>(c)];
    // Brings the box and its parents up to date first; otherwise `transformPoint` could work with
    // an old placement.
    box->getComponent<RectTransform>()->syncChain();
    // The corner is put together from two others: the left edge from `bottomLeft`, the top edge
    // from `topRight`.
    return box->transformPoint(Vec3(g.bottomLeft.x, g.topRight.y, 0));
  }

  Node* picture(size_t i) { return manager->pictureObject().at(i).get(); }
  UiRawImage* image(size_t i) { return picture(i)->getComponent<UiRawImage>(); }

  // Must stay above `tw`: members are initialised in the order of declaration, and `tw` takes its
  // path from this folder. On destruction the world goes first, then the folder.
  TempFolder folder;
  TestWorld tw;
  Node* box = nullptr;
  UiText* text = nullptr;
  TMPProPictureManager* manager = nullptr;
};

// Allows less than one unit of difference in x and y; z is not compared.
void expectNear(const Vec3& a, const Vec3& b) {
  EXPECT_LT(std::abs(a.x - b.x), 1.0f) << a.x << " vs " << b.x;
  EXPECT_LT(std::abs(a.y - b.y), 1.0f) << a.y << " vs " << b.y;
}

TEST_F(Pictures, APictureHangsFromItsMarkersLetterInTheTagFreeLayout) {
  text->text = "Ein <b>Baum</b> am Weg: <color=red>#pic=breit.png@</color> steht da.";
  manager->ReplacePictures(*box);
  ASSERT_EQ(manager->pictureObject().size(), 1u);
  // The text as it is measured: the tags are gone but the marker is still there, since its "#" is
  // the letter the picture hangs from.
  const std::string plain = "Ein Baum am Weg: #pic=breit.png@ steht da.";
  tw.step();
  expectNear(picture(0)->position(), glyphTopLeft(plain, plain.find('#')));
  EXPECT_EQ(picture(0)->name(), "breit.png");
  // The text keeps its tags and loses the marker.
  EXPECT_EQ(text->text, "Ein <b>Baum</b> am Weg: <color=red></color> steht da.");
  // 40 x 20 at 30 high: 60 wide.
  EXPECT_FLOAT_EQ(picture(0)->getComponent<RectTransform>()->sizeDelta.x, 60.0f);
  // 40 is the width of breit.png; the default picture would give 10.
  EXPECT_EQ(image(0)->texture()->width(), 40);
}

TEST_F(Pictures, TheSecondMarkerIsMeasuredWithoutTheFirst) {
  text->text = "A #pic=breit.png@ B\nC #pic=breit.png@ D";
  manager->ReplacePictures(*box);
  ASSERT_EQ(manager->pictureObject().size(), 2u);
  tw.step();
  const std::string first = "A #pic=breit.png@ B\nC #pic=breit.png@ D";
  // The text once the first marker is cut out, with both of its spaces left. The second "#" moves
  // from byte 22 to byte 7, so measuring it in the first text would use the wrong layout.
  const std::string second = "A  B\nC #pic=breit.png@ D";
  expectNear(picture(0)->position(), glyphTopLeft(first, 2));
  expectNear(picture(1)->position(), glyphTopLeft(second, second.find('#')));
  EXPECT_EQ(text->text, "A  B\nC  D");
  EXPECT_EQ(manager->filenames(), (std::vector<std::string>{"breit.png", "breit.png"}));
}

TEST_F(Pictures, ANewTextReplacesThePicturesOfTheOldOne) {
  text->text = "#pic=breit.png@#pic=breit.png@";
  manager->ReplacePictures(*box);
  ASSERT_EQ(manager->pictureObject().size(), 2u);
  // A `Ref` does not keep the node alive, so after the step it tells whether the old picture was
  // really destroyed.
  Ref<Node> old = manager->pictureObject()[0];
  text->text = "nur Text";
  manager->ReplacePictures(*box);
  tw.step();
  EXPECT_TRUE(manager->pictureObject().empty());
  EXPECT_FALSE(old.get());
  EXPECT_EQ(text->text, "nur Text");
}

TEST_F(Pictures, RefusedAndBrokenPicturesShowTheDefault) {
  struct Bad {
    std::string name;
    const char* warning;
  };
  // The first three names fail the check for plain names and are refused. The last two pass it and
  // fail on loading, one as a broken file, the other as a missing one.
  for (const Bad& b : {Bad{"../standard.png", "refused"}, Bad{"unter/breit.png", "refused"},
                       Bad{"..\\x.png", "refused"}, Bad{"kaputt.png", "cannot be loaded"},
                       Bad{"fehlt.png", "cannot be loaded"}}) {
    // Warnings add up over the rounds and several names share the same one, so each round compares
    // with the count before it.
    const size_t before = tw.warnings(b.warning);
    text->text = "x #pic=" + b.name + "@";
    manager->ReplacePictures(*box);
    ASSERT_EQ(manager->pictureObject().size(), 1u) << b.name;
    // A width of 10 identifies standard.png, so a bad name still gets a picture instead of a gap.
    EXPECT_EQ(image(0)->texture()->width(), 10) << b.name;
    EXPECT_EQ(tw.warnings(b.warning), before + 1) << b.name;
    EXPECT_EQ(text->text, "x ") << b.name;
  }
}

TEST_F(Pictures, AMarkerWithoutItsAtSignEndsTheSearch) {
  text->text = "a #pic=breit.png@ b #pic=breit.png c";
  manager->ReplacePictures(*box);
  EXPECT_EQ(manager->pictureObject().size(), 1u);
  // The first picture is placed as usual, and the unfinished marker stays readable in the text.
  EXPECT_EQ(text->text, "a  b #pic=breit.png c");
  text->text = "<color=red #pic=breit.png@";  // a tag without its ">" as well
  manager->ReplacePictures(*box);
  // The unclosed tag neither hides the marker behind it nor keeps the search from ending.
  EXPECT_EQ(manager->pictureObject().size(), 1u);
}

TEST_F(Pictures, LinkedPicturesAreClickableAndFireEveryRecordOfTheirName) {
  int clicks = 0;
  for (int i = 0; i < 2; ++i) {
    LinkToEvent e;
    e.link = "breit.png";
    e.onClick.addListener([&clicks] { ++clicks; });
    // The records are in the list before `ReplacePictures` runs, because it compares the picture
    // names with them and makes the matching pictures clickable.
    manager->linkedEvents.push_back(std::move(e));
  }
  text->text = "#pic=breit.png@ #pic=standard.png@";
  manager->ReplacePictures(*box);
  ASSERT_EQ(manager->pictureObject().size(), 2u);
  auto* linked = picture(0)->getComponent<ClickableObject>();
  auto* plain = picture(1)->getComponent<ClickableObject>();
  EXPECT_TRUE(linked->checkForClick);
  EXPECT_TRUE(picture(0)->getComponent<MouseOverObject>()->checkForClick);
  EXPECT_FALSE(plain->checkForClick);
  EXPECT_FALSE(picture(1)->getComponent<MouseOverObject>()->checkForClick);
  // The handler is called directly, so the result does not depend on where the picture lies on the
  // screen.
  linked->onPointerClick(PointerEvent{});
  // Two records, each listened to twice (once per record).
  EXPECT_EQ(clicks, 4);
  // standard.png has no record, so its click reaches no listener and the count stays.
  plain->onPointerClick(PointerEvent{});
  EXPECT_EQ(clicks, 4);
}

}  // namespace
}  // namespace fp::test
