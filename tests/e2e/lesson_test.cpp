#include <gtest/gtest.h>

#include <sstream>

#include "platform/render/png.h"
#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

// Clicks through the whole first lesson: the proceed button every two seconds, the task
// button when its step asks for it, the question's right answer when it is asked, a
// picture and a dump midway.
std::string wholeLessonScript(const ProgramRun& r) {
  std::ostringstream s;
  for (int k = 0; k < 28; ++k) s << "at " << 1.0 + 2.0 * k << " click ProceedButton\n";
  s << "at 22.0 click PicturePlaneButton\n";
  s << "at 30.0 click Canvas/SpeechBubble/Panel/Answers/Choice1\n";
  s << "at 12.0 screenshot " << r.file("mid.png").string() << "\n";
  s << "at 12.0 dump " << r.file("mid.json").string() << "\n";
  s << "at 58 quit\n";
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

  // The bubble is on the picture: a light panel with dark letters in its lower part.
  std::string err;
  auto img = loadImageFile(r.file("mid.png"), &err);
  ASSERT_TRUE(img) << err;
  int light = 0, ink = 0;
  for (int y = img->height * 7 / 10; y < img->height * 9 / 10; ++y)
    for (int x = img->width / 5; x < img->width * 4 / 5; ++x) {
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
