// The title picture: each scene start shows the next child and keeps its index.
#include <gtest/gtest.h>

#include "platform/core/prefs.h"
#include "platform/core/world.h"
#include "tests/support/test_world.h"
#include "ui/cycle_picture.h"

namespace fp::test {
namespace {

// Checks which child cyclePicture leaves active when its node starts, and what index it then keeps
// in the prefs under "MenuPicture". The table-driven test builds a parent with a given number of
// children and an optional stored index, starts it once and compares both results with the
// expected index. Two further tests cover repeated starts that share one set of prefs, and a
// parent without children. The parent is kept inactive where children are added, so the component
// first runs with its children in place.
struct PictureCase {
  int children;
  std::optional<int> stored;  // nullopt: no value yet
  int shown;                  // also the value stored afterwards
};

void PrintTo(const PictureCase& c, std::ostream* os) {
  *os << c.children << " children, stored " << (c.stored ? std::to_string(*c.stored) : "nothing");
}

class TitlePicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(TitlePicture, ShowsOnlyTheNextPictureAndStoresItsIndex) {
  const PictureCase c = GetParam();
  TestWorld tw;
  // With nullopt the key is never written, so the component meets prefs that lack it, which
  // differs from a stored 0.
  if (c.stored) tw->prefs()->setInt("MenuPicture", *c.stored);
  Node* pictures = tw->createNode("Pictures");
  pictures->setActive(false);
  for (int i = 0; i < c.children; ++i) tw->createNode("Picture " + std::to_string(i), pictures);
  pictures->addComponent<cyclePicture>();
  pictures->setActive(true);
  tw.step();
  for (int i = 0; i < c.children; ++i)
    EXPECT_EQ(pictures->child(static_cast<size_t>(i))->activeSelf(), i == c.shown) << "child " << i;
  // The fallback -99 matches no expected index, so a missing key fails here and cannot pass as a
  // stored 0.
  EXPECT_EQ(tw->prefs()->getInt("MenuPicture", -99), c.shown);
}

// The stored index is clamped to the children first and then advanced with wrapping. With 4
// children, 99 becomes 3 and the next is 0, while -7 becomes 0 and the next is 1. A single child
// is its own successor.
INSTANTIATE_TEST_SUITE_P(Cases, TitlePicture,
                         ::testing::Values(PictureCase{4, std::nullopt, 1},  // absent counts as 0
                                           PictureCase{4, 0, 1}, PictureCase{4, 2, 3},
                                           PictureCase{4, 3, 0},   // after the last comes the first
                                           PictureCase{4, -1, 1},  // below the first: clamped to it
                                           PictureCase{4, -7, 1},
                                           PictureCase{4, 4, 0},   // past the last: clamped to it
                                           PictureCase{4, 99, 0}, PictureCase{1, 0, 0}, PictureCase{1, -3, 0},
                                           PictureCase{2, 5, 0}));

TEST(TitlePicture, EachSceneStartAdvancesOnce) {
  TestWorld tw;
  std::vector<int> shown;
  for (int start = 0; start < 5; ++start) {
    Node* pictures = tw->createNode("Pictures");
    pictures->setActive(false);
    for (int i = 0; i < 3; ++i) tw->createNode("Picture", pictures);
    pictures->addComponent<cyclePicture>();
    pictures->setActive(true);
    // Three frames per start show that the index moves on per start and not per frame.
    tw.step(3);
    for (int i = 0; i < 3; ++i)
      if (pictures->child(static_cast<size_t>(i))->activeSelf()) shown.push_back(i);
    // The node goes but the world and its prefs stay, so the next round continues from the index
    // stored here.
    tw->destroy(pictures);
    tw.step();
  }
  // Five entries from five rounds also prove that one child was active each time. An absent value
  // counts as 0, so the first shown is 1.
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 0, 1, 2}));
}

TEST(TitlePicture, WithoutPicturesTheStoredIndexStays) {
  TestWorld tw;
  tw->prefs()->setInt("MenuPicture", 2);
  Node* pictures = tw->createNode("Pictures");
  pictures->addComponent<cyclePicture>();
  tw.step();
  EXPECT_EQ(tw->prefs()->getInt("MenuPicture"), 2);
}

}  // namespace
}  // namespace fp::test
