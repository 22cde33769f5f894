#include <gtest/gtest.h>

#include <sstream>

#include "platform/render/png.h"
#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

const char* kAnswers = "Canvas/SpeechBubble/Panel/Answers/";

// To the first lesson's question by the chapter bar, a wrong answer, its "try again",
// the right answer, then back to an earlier chapter by its button.
std::string questionScript(const ProgramRun& r) {
  std::ostringstream s;
  s << "at 1 click Canvas/ChapterBar/4\n";  // "picture plane": step 4
  for (double t : {2.0, 3.0}) s << "at " << t << " click ProceedButton\n";
  s << "at 4 click PicturePlaneButton\n";  // the step's task
  for (double t : {5.0, 6.0, 7.0, 8.0}) s << "at " << t << " click ProceedButton\n";
  s << "at 9.5 screenshot " << r.file("question.png").string() << "\n";
  s << "at 9.5 dump " << r.file("question.json").string() << "\n";
  s << "at 10 click " << kAnswers << "Choice0\n";  // wrong
  s << "at 11.5 screenshot " << r.file("wrong.png").string() << "\n";
  s << "at 11.5 dump " << r.file("wrong.json").string() << "\n";
  s << "at 12 click " << kAnswers << "Choice0\n";  // try again
  s << "at 12.8 dump " << r.file("again.json").string() << "\n";
  s << "at 13 click " << kAnswers << "Choice1\n";  // right
  s << "at 14 dump " << r.file("right.json").string() << "\n";
  s << "at 14.5 click Canvas/ChapterBar/3\n";  // back to "eye point": step 3
  s << "at 15.5 screenshot " << r.file("back.png").string() << "\n";
  s << "at 15.5 quit\n";
  return s.str();
}

struct LangCase {
  const char* lang;
  const char* wrong;
  const char* right;
  const char* again;
  const char* wrongTitle;
  const char* rightTitle;
  const char* chapter;  // the label of the chapter asking the question
};

std::string textOf(const nlohmann::json& dump, const std::string& path) {
  const nlohmann::json* n = findNode(dump, path);
  if (!n || !n->contains("state") || !(*n)["state"].contains("Text")) return "<none: " + path + ">";
  return (*n)["state"]["Text"]["text"].get<std::string>();
}

int activeChapter(const nlohmann::json& dump) {
  const nlohmann::json* bar = findNode(dump, "Canvas/ChapterBar");
  return bar ? (*bar)["state"]["ChapterManager"]["activeChapter"].get<int>() : -2;
}

// Pixels of the highlight colour (orange letters) on a chapter button, found by its
// screen rectangle in the dump (origin bottom left).
// Pixels within a UI element's screen rectangle (as the dump gives it) that `hit` takes.
template <typename Hit>
int countOn(const Image& img, const nlohmann::json& dump, const std::string& element, Hit hit) {
  const nlohmann::json* n = findNode(dump, element);
  if (!n) return -1;
  const auto& r = (*n)["state"]["RectTransform"]["screenRect"];
  const int x0 = r[0].get<int>(), w = r[2].get<int>(), h = r[3].get<int>();
  const int top = img.height - (r[1].get<int>() + h);
  int count = 0;
  for (int y = std::max(0, top); y < std::min(img.height, top + h); ++y)
    for (int x = std::max(0, x0); x < std::min(img.width, x0 + w); ++x) count += hit(img.pixel(x, y));
  return count;
}

int orangeOn(const Image& img, const nlohmann::json& dump, const std::string& button) {
  return countOn(img, dump, button, [](const Color& p) { return p.r > 0.8f && p.g > 0.5f && p.g < 0.85f && p.b < 0.45f; });
}

class FirstLessonQuestion : public ::testing::TestWithParam<LangCase> {};

TEST_P(FirstLessonQuestion, WrongThenRightAnswerAndTheChapterBarJumps) {
  const LangCase& c = GetParam();
  ProgramRun r;
  const auto script = r.write("question.txt", questionScript(r));
  const auto res = r.run({"--headless", "--size", "640x360", "--device", "desktop", "--lang", c.lang, "--fixed-dt", "0.02",
                          "--scene", "lesson_intro", "--input-script", script.string(), "--dump-state",
                          r.file("end.json").string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  auto question = r.readJson("question.json");
  auto wrong = r.readJson("wrong.json");
  auto again = r.readJson("again.json");
  auto right = r.readJson("right.json");
  auto end = r.readJson("end.json");
  ASSERT_TRUE(question && wrong && again && right && end);

  // The question: its answers in place of the proceed button, its chapter highlighted.
  EXPECT_EQ((*question)["lesson"]["stepIndex"], 7);
  EXPECT_FALSE((*question)["lesson"]["proceedButton"]["visible"].get<bool>());
  EXPECT_EQ(textOf(*question, std::string(kAnswers) + "Choice0/Label"), c.wrong);
  EXPECT_EQ(textOf(*question, std::string(kAnswers) + "Choice1/Label"), c.right);
  EXPECT_EQ(activeChapter(*question), 2);
  EXPECT_EQ(textOf(*question, "Canvas/ChapterBar/4/Label"), c.chapter);
  // The wrong answer explains and offers to ask again.
  EXPECT_EQ((*wrong)["lesson"]["stepIndex"], 8);
  EXPECT_EQ((*wrong)["lesson"]["title"], c.wrongTitle);
  EXPECT_EQ(textOf(*wrong, std::string(kAnswers) + "Choice0/Label"), c.again);
  EXPECT_EQ(findNode(*wrong, std::string(kAnswers) + "Choice1"), nullptr);
  // Asked again, then the right answer goes on.
  EXPECT_EQ((*again)["lesson"]["stepIndex"], 7);
  EXPECT_NE(findNode(*again, std::string(kAnswers) + "Choice1"), nullptr);
  EXPECT_EQ((*right)["lesson"]["stepIndex"], 9);
  EXPECT_EQ((*right)["lesson"]["title"], c.rightTitle);
  EXPECT_TRUE((*right)["lesson"]["proceedButton"]["visible"].get<bool>());
  EXPECT_EQ(findNode(*right, std::string(kAnswers) + "Choice0"), nullptr);
  // The chapter bar took the lesson back to the eye point.
  EXPECT_EQ((*end)["lesson"]["stepIndex"], 3);
  EXPECT_EQ(activeChapter(*end), 1);
  for (auto& l : (*end)["log"]) EXPECT_NE(l["level"], "warning") << l["text"];

  // On the pictures: the highlighted chapter's letters are orange, the others' white;
  // the question shows its two blue answer buttons in the bubble.
  std::string err;
  auto q = loadImageFile(r.file("question.png"), &err);
  auto back = loadImageFile(r.file("back.png"), &err);
  ASSERT_TRUE(q && back) << err;
  EXPECT_GT(orangeOn(*q, *question, "Canvas/ChapterBar/4"), 20);
  EXPECT_EQ(orangeOn(*q, *question, "Canvas/ChapterBar/3"), 0);
  EXPECT_GT(orangeOn(*back, *end, "Canvas/ChapterBar/3"), 20);
  EXPECT_EQ(orangeOn(*back, *end, "Canvas/ChapterBar/4"), 0);
  const int blue = countOn(*q, *question, "Canvas/SpeechBubble/Panel", [](const Color& p) {
    return p.b > 0.6f && p.r < 0.35f && p.g > 0.35f && p.g < 0.55f;
  });
  EXPECT_GT(blue, 2000) << "the answer buttons";
}

INSTANTIATE_TEST_SUITE_P(Program, FirstLessonQuestion,
                         ::testing::Values(LangCase{"de", "Er ist wirklich kleiner.", "Er ist weiter weg.", "Noch einmal",
                                                    "Nicht ganz", "Richtig!", "Bildebene"},
                                           LangCase{"en", "It really is smaller.", "It is farther away.", "Try again",
                                                    "Not quite", "Right!", "Picture plane"}),
                         [](const ::testing::TestParamInfo<LangCase>& i) { return std::string(i.param.lang); });

}  // namespace
}  // namespace fp::e2e
