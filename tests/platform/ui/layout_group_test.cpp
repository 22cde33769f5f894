/*
 * Verifies by exact numbers how layout groups place and size their children and how a size fitter
 * adapts a node to its content. Each test builds a container on an 800 x 600 screen canvas, runs
 * updateLayout directly and compares screen rectangles, whose y runs up from the bottom edge.
 * Children state their wishes through a LayoutElement or, in the case of texts, through their own
 * measurements. After a setting changes, updateLayout has to run again before the rectangles are
 * read.
 */
#include "platform/ui/layout_group.h"

#include "platform/ui/ui_text.h"
#include "tests/platform/ui/ui_fixture.h"

namespace fp::test {
namespace {

class LayoutGroupTest : public UiFixture {
 protected:
  LayoutGroupTest() { canvas = makeCanvas(); }
  // Screen rectangle of a node, top-left relative to the screen canvas centre (y up).
  UiRect screen(Node* n) { return ui->screenRectOf(*n->getComponent<RectTransform>()).value_or(UiRect{}); }
  // The 10 x 10 rectangle is only a start value; the groups in these tests size the child from the
  // preferred size on its LayoutElement.
  Node* child(Node* parent, const std::string& name, float prefW, float prefH) {
    Node* n = makeRect(parent, name, {0, 0}, {10, 10});
    auto* e = n->addComponent<LayoutElement>();
    e->preferredWidth = prefW;
    e->preferredHeight = prefH;
    return n;
  }
  Node* canvas = nullptr;
};

TEST_F(LayoutGroupTest, VerticalStacksFromTheTop) {
  // A 200 x 300 panel whose top-left is at screen (300, 450).
  Node* panel = makeRect(canvas, "Panel", {0, 0}, {200, 300});
  auto* g = panel->addComponent<VerticalLayoutGroup>();
  g->padding = {10, 10, 10, 10};
  g->spacing = 5;
  g->childForceExpandHeight = false;
  Node* a = child(panel, "A", 40, 50);
  Node* b = child(panel, "B", 40, 60);
  Node* c = child(panel, "C", 40, 70);
  ui->updateLayout();
  // This pass starts from the rectangles the first one set, so the numbers below belong to a
  // settled layout.
  ui->updateLayout();
  // Only the height stops expanding, so the width still fills 200 - 2 * 10 = 180 in spite of the
  // preferred 40.
  EXPECT_EQ(screen(a).size, Vec2(180, 50));
  EXPECT_EQ(screen(a).max().y, 450 - 10);
  EXPECT_EQ(screen(a).min.x, 310);
  // A takes 10 padding, 50 height and 5 spacing, so B starts 65 below the top; another 60 + 5 puts
  // C at 130.
  EXPECT_EQ(screen(b).max().y, 450 - 65);
  EXPECT_EQ(screen(c).max().y, 450 - 130);
  EXPECT_EQ(screen(c).size.y, 70);
  // Width 40 + 20 = 60; height 50 + 60 + 70, plus 2 * 5 spacing and 20 padding, is 210.
  EXPECT_EQ(g->preferredSize(), Vec2(60, 210));
  // Shared spare room: 280 - 190 = 90, 30 each.
  g->childForceExpandHeight = true;
  ui->updateLayout();
  EXPECT_EQ(screen(a).size.y, 80);
  EXPECT_EQ(screen(c).min.y, 150 + 10);
  // An ignored or inactive child takes no place.
  b->getComponent<LayoutElement>()->ignoreLayout = true;
  c->setActive(false);
  ui->updateLayout();
  // A is alone now and takes the whole inner height, 300 - 20, with no spacing counted.
  EXPECT_EQ(screen(a).size.y, 280);
}

TEST_F(LayoutGroupTest, HorizontalCentresWhatDoesNotFill) {
  Node* bar = makeRect(canvas, "Bar", {0, 0}, {400, 100});
  auto* g = bar->addComponent<HorizontalLayoutGroup>();
  g->childForceExpandWidth = false;
  g->childForceExpandHeight = false;
  g->childAlignment = ChildAlignment::MiddleCenter;
  g->spacing = 10;
  Node* a = child(bar, "A", 100, 40);
  Node* b = child(bar, "B", 50, 20);
  ui->updateLayout();
  // Block of 160 centred in 400: starts at 200 + 120.
  EXPECT_EQ(screen(a).min.x, 320);
  // A ends at 420, and the spacing of 10 follows. Vertically each child is centred by itself,
  // whatever its height.
  EXPECT_EQ(screen(b).min.x, 430);
  EXPECT_EQ(screen(a).center().y, 300);
  EXPECT_EQ(screen(b).center().y, 300);
}

TEST_F(LayoutGroupTest, GridFillsRowByRow) {
  Node* grid = makeRect(canvas, "Grid", {0, 0}, {440, 400});
  auto* g = grid->addComponent<GridLayoutGroup>();
  g->cellSize = {100, 70};
  g->spacing = {10, 10};
  g->constraint = GridConstraint::FixedColumnCount;
  g->constraintCount = 4;
  std::vector<Node*> cells;
  for (int i = 0; i < 6; ++i) cells.push_back(makeRect(grid, "F" + std::to_string(i), {0, 0}, {1, 1}));
  ui->updateLayout();
  // The 440 x 400 grid is centred on (400, 300), so its top left corner is (180, 500).
  const float left = 400 - 220, top = 300 + 200;
  EXPECT_EQ(screen(cells[0]).min.x, left);
  EXPECT_EQ(screen(cells[0]).max().y, top);
  // Columns repeat every 100 + 10 units, so the fourth starts at 330; rows repeat every 70 + 10,
  // so the fifth cell drops by 80.
  EXPECT_EQ(screen(cells[3]).min.x, left + 330);
  EXPECT_EQ(screen(cells[4]).min.x, left);
  EXPECT_EQ(screen(cells[4]).max().y, top - 80);
  EXPECT_EQ(screen(cells[5]).size, Vec2(100, 70));
  // Four columns need 4 * 100 + 3 * 10 = 430 and two rows 2 * 70 + 10 = 150.
  EXPECT_EQ(g->preferredSize(), Vec2(430, 150));
  g->constraint = GridConstraint::Flexible;  // as many columns as fit: 4
  ui->updateLayout();
  EXPECT_EQ(screen(cells[4]).min.x, left);
}

TEST_F(LayoutGroupTest, TextsAskForTheirUnwrappedWidth) {
  Node* bar = makeRect(canvas, "Bar", {0, 0}, {600, 50});
  bar->addComponent<HorizontalLayoutGroup>()->childForceExpandWidth = false;
  // The box starts only 10 wide. Were the preferred width measured with wrapping at that width,
  // the text would stay broken into several lines.
  Node* a = makeRect(bar, "A", {0, 0}, {10, 10});
  auto* t = a->addComponent<UiText>();
  t->text = "Fluchtpunkt und Horizont";
  t->fontSize = 20;
  ui->updateLayout();
  ui->updateLayout();
  EXPECT_EQ(t->layout().lineCount(), 1);
  EXPECT_NEAR(screen(a).size.x, t->layout().naturalWidth, 0.01f);
  EXPECT_GT(screen(a).size.x, 150);
}

TEST_F(LayoutGroupTest, ContentSizeFitterGrowsWithItsContent) {
  // Anchor and pivot are both at the top centre, so the list grows downwards and its top stays at
  // 600.
  Node* list = makeRect(canvas, "List", {0, 0}, {200, 10}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1});
  auto* g = list->addComponent<VerticalLayoutGroup>();
  g->childForceExpandHeight = false;
  list->addComponent<ContentSizeFitter>()->verticalFit = SizeFitMode::PreferredSize;
  for (int i = 0; i < 5; ++i) child(list, "Row" + std::to_string(i), 50, 40);
  ui->updateLayout();
  // Five rows of 40 give 200, in place of the height of 10 set above.
  EXPECT_EQ(screen(list).size.y, 200);
  EXPECT_EQ(screen(list).max().y, 600);
  // A text sizes itself to its lines.
  Node* label = makeRect(canvas, "Label", {0, 0}, {300, 10});
  auto* t = label->addComponent<UiText>();
  t->text = "eins\nzwei\ndrei";
  t->fontSize = 20;
  label->addComponent<ContentSizeFitter>()->verticalFit = SizeFitMode::PreferredSize;
  ui->updateLayout();
  EXPECT_NEAR(screen(label).size.y, t->layout().preferredHeight, 1e-3);
  EXPECT_GT(screen(label).size.y, 60);
}

}  // namespace
}  // namespace fp::test
