#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "platform/render/png.h"
#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

// Clicks through the whole first lesson: the proceed button every two seconds, the task
// button when its step asks for it, the question's right answer when it is asked, a
// picture and a dump midway.
std::string wholeLessonScript(const ProgramRun& r) {
  const double t0 = 3.5;  // the fox walks to its place before the first line
  std::ostringstream s;
  for (int k = 0; k < 30; ++k) s << "at " << t0 + 1.0 + 2.0 * k << " click ProceedButton\n";
  s << "at " << t0 + 22.0 << " click PicturePlaneButton\n";
  s << "at " << t0 + 30.0 << " click Canvas/SpeechBubble/Panel/Answers/Choice1\n";
  s << "at " << t0 + 12.0 << " screenshot " << r.file("mid.png").string() << "\n";
  s << "at " << t0 + 12.0 << " dump " << r.file("mid.json").string() << "\n";
  s << "at " << t0 + 62.5 << " quit\n";
  return s.str();
}

struct LangCase {
  const char* lang;
  const char* firstTitleWord;  // a word of the step shown at 12 s
};

class FirstLesson : public ::testing::TestWithParam<LangCase> {};

TEST_P(FirstLesson, ClickedThroughEndsWithDialogFinInTheChosenLanguage) {
  const LangCase& c = GetParam();
  ProgramRun r;
  const auto script = r.write("lesson.txt", wholeLessonScript(r));
  const auto res = r.run({"--headless", "--size", "480x270", "--device", "desktop", "--lang", c.lang, "--fixed-dt", "0.02", "--scene",
                          "lesson_intro", "--input-script", script.string(), "--dump-state", r.file("end.json").string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  auto end = r.readJson("end.json");
  auto mid = r.readJson("mid.json");
  ASSERT_TRUE(end && mid);
  EXPECT_TRUE(logHas(*end, "DialogFIN"));
  EXPECT_TRUE((*end)["lesson"]["finished"].get<bool>());
  EXPECT_FALSE((*mid)["lesson"]["finished"].get<bool>());
  const std::string shown = (*mid)["lesson"]["shownText"].get<std::string>() + " " +
                            (*mid)["lesson"]["title"].get<std::string>();
  EXPECT_NE(shown.find(c.firstTitleWord), std::string::npos) << shown;
  for (auto& l : (*end)["log"])
    EXPECT_NE(l["level"], "warning") << l["text"];  // a clean run through the lesson

  // The bubble is on the picture: a light panel with dark letters where the dump puts it
  // (above the fox, which speaks the lesson).
  std::string err;
  auto img = loadImageFile(r.file("mid.png"), &err);
  ASSERT_TRUE(img) << err;
  const auto* panel = findNode(*mid, "Canvas/SpeechBubble/Panel");
  ASSERT_TRUE(panel);
  const auto& rect = (*panel)["state"]["RectTransform"]["screenRect"];
  const int x0 = std::max(0, rect[0].get<int>()), x1 = std::min(img->width, rect[0].get<int>() + rect[2].get<int>());
  const int y0 = std::max(0, img->height - rect[1].get<int>() - rect[3].get<int>());
  const int y1 = std::min(img->height, img->height - rect[1].get<int>());
  int light = 0, ink = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Color p = img->pixel(x, y);
      const float lum = (p.r + p.g + p.b) / 3;
      light += lum > 0.85f;
      ink += lum < 0.4f;
    }
  EXPECT_GT(light, 2000);
  EXPECT_GT(ink, 100);
}

INSTANTIATE_TEST_SUITE_P(Program, FirstLesson,
                         ::testing::Values(LangCase{"de", "klein"}, LangCase{"en", "small"}),
                         [](const ::testing::TestParamInfo<LangCase>& i) { return std::string(i.param.lang); });

}  // namespace
}  // namespace fp::e2e
