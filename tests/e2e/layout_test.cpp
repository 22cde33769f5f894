// The program's screens at sizes from a small window to 4K and a portrait phone: the
// speech bubble and every button stay inside the screen, the bubble's panel hides
// what lies behind it, and the labels are in the chosen language.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/render/png.h"
#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

struct Size {
  int w, h;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Size; without it a failing parameter would be printed as raw bytes.
void PrintTo(const Size& s, std::ostream* os) { *os << s.w << "x" << s.h; }

struct Rect {
  double x, y, w, h;  // screen pixels, origin bottom-left
};

// Reads a node's rectangle from a dump as x, y, width, height. Each key is tested before it is
// indexed, because operator[] on a const json must not be given a missing key; a gap at any level
// yields nullopt, and the caller decides whether that is a failure.
std::optional<Rect> screenRect(const nlohmann::json& dump, const std::string& path) {
  const nlohmann::json* n = findNode(dump, path);
  if (!n || !n->contains("state") || !(*n)["state"].contains("RectTransform")) return std::nullopt;
  const auto& rt = (*n)["state"]["RectTransform"];
  if (!rt.contains("screenRect")) return std::nullopt;
  const auto& r = rt["screenRect"];
  return Rect{r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()};
}

// The right and top edges get half a pixel of tolerance for rounding: on a 640 wide screen an edge
// at 640.5 passes and one at 640.6 fails. The left and bottom edges get none. A missing rectangle
// ends only this helper, so a caller's loop still goes on to its next path.
void expectInside(const nlohmann::json& dump, const std::string& path, Size s) {
  auto r = screenRect(dump, path);
  ASSERT_TRUE(r) << path;
  EXPECT_GE(r->x, 0) << path << " at " << s.w << "x" << s.h;
  EXPECT_GE(r->y, 0) << path << " at " << s.w << "x" << s.h;
  EXPECT_LE(r->x + r->w, s.w + 0.5) << path << " at " << s.w << "x" << s.h;
  EXPECT_LE(r->y + r->h, s.h + 0.5) << path << " at " << s.w << "x" << s.h;
}

// Serves both as the --size argument and as a test name suffix, so it may hold only letters,
// digits and underscores, as in 640x360.
std::string sizeText(Size s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

// A run that only looks: a dump (and a picture) once the first line has been typed (in the
// first lesson after its fox has walked to its place).
nlohmann::json lookAt(const ProgramRun& r, const std::string& scene, Size s, const std::string& lang,
                      double at = 5.5, bool picture = false) {
  std::ostringstream script;
  // The picture is taken at the same script time as the dump, so that rectangles from the dump can
  // be laid over its pixels.
  if (picture) script << "at " << at << " screenshot " << r.file("look.png").string() << "\n";
  script << "at " << at << " dump " << r.file("look.json").string() << "\nat " << at + 0.05 << " quit\n";
  const auto res = r.run({"--headless", "--size", sizeText(s), "--device", "desktop", "--lang", lang, "--fixed-dt", "0.02",
                          "--scene", scene, "--input-script", r.write("look.txt", script.str()).string()});
  // EXPECT is used because ASSERT macros return without a value and would not compile in a
  // function that returns json. After a failed read the caller gets an empty object, and its own
  // checks run on that.
  EXPECT_EQ(res.exitCode, 0) << res.output;
  auto dump = r.readJson("look.json");
  EXPECT_TRUE(dump) << res.output;
  return dump.value_or(nlohmann::json::object());
}

// Each TEST_P below runs once per size, and every run starts the program anew with its own
// ProgramRun.
class Layout : public ::testing::TestWithParam<Size> {};

TEST_P(Layout, TheSpeechBubbleFitsTheScreen) {
  const Size s = GetParam();
  ProgramRun r;
  const auto dump = lookAt(r, "lesson_intro", s, "de");
  for (const char* path : {"Canvas/SpeechBubble", "Canvas/SpeechBubble/Panel/Headline", "Canvas/SpeechBubble/Panel/BubbleText",
                           "Canvas/SpeechBubble/Panel/ProceedButton"})
    expectInside(dump, path, s);
  auto bubble = screenRect(dump, "Canvas/SpeechBubble");
  ASSERT_TRUE(bubble);
  // The limit scales with the window: more than 320 pixels at 640 wide, more than 360 on the 720
  // wide portrait screen.
  EXPECT_GT(bubble->w, 0.5 * s.w) << "the bubble stays readable: at least half the screen's width";
}

TEST_P(Layout, TheObjectScenesButtonsFitTheScreen) {
  const Size s = GetParam();
  ProgramRun r;
  const auto dump = lookAt(r, "objects_demo", s, "en", 0.5);
  for (const char* b : {"SpawnBox", "SpawnCylinder", "SpawnPyramid", "SpawnSphere", "SpawnCone", "SaveSlot0", "LoadSlot0"})
    expectInside(dump, std::string("Spawn Bar/") + b, s);
}

// The last argument names the instances by size, giving suffixes such as /720x1280; two equal
// sizes would clash.
INSTANTIATE_TEST_SUITE_P(Sizes, Layout,
                         ::testing::Values(Size{640, 360}, Size{1920, 1080}, Size{720, 1280}, Size{3840, 2160}),
                         [](const ::testing::TestParamInfo<Size>& i) { return sizeText(i.param); });

// Where lines of the scene pass behind the bubble (above the fox at 1280x720), the
// panel shows its own colour only: outside its texts and button every pixel is the
// panel's cream.
TEST(Bubble, LinesBehindThePanelNeverShowThrough) {
  ProgramRun r;
  const Size s{1280, 720};
  const auto dump = lookAt(r, "lesson_intro", s, "de", 5.5, true);
  std::string err;
  auto img = loadImageFile(r.file("look.png"), &err);
  ASSERT_TRUE(img) << err;
  auto panel = screenRect(dump, "Canvas/SpeechBubble/Panel");
  ASSERT_TRUE(panel);
  std::vector<Rect> skip;
  // A node without a rectangle is left out of the list, so its area is then checked as plain
  // panel.
  for (const char* p : {"Canvas/SpeechBubble/Panel/Headline", "Canvas/SpeechBubble/Panel/BubbleText",
                        "Canvas/SpeechBubble/Panel/ProceedButton"})
    if (auto q = screenRect(dump, p)) skip.push_back(*q);
  // Each rectangle grows by 2 pixels on every side, so one with x 100 and width 50 skips 98 to 152
  // and soft edges of letters or button are not counted.
  auto skipped = [&](double x, double y) {
    for (const Rect& q : skip)
      if (x >= q.x - 2 && x <= q.x + q.w + 2 && y >= q.y - 2 && y <= q.y + q.h + 2) return true;
    return false;
  };
  int checked = 0, off = 0;
  // The loops stay 2 pixels inside the panel, which keeps its blended border out of the count.
  for (int py = static_cast<int>(panel->y) + 2; py < static_cast<int>(panel->y + panel->h) - 2; ++py)
    for (int px = static_cast<int>(panel->x) + 2; px < static_cast<int>(panel->x + panel->w) - 2; ++px) {
      if (skipped(px + 0.5, py + 0.5)) continue;
      // Dump coordinates count up from the bottom but image rows count down from the top: in a 720
      // high picture, py 0 reads row 719.
      const Color c = img->pixel(px, img->height - 1 - py);
      ++checked;
      // A pixel counts once, however many channels differ. The tolerance of 0.012 is about 3 steps
      // of an 8-bit channel.
      off += std::abs(c.r - 1.0f) > 0.012f || std::abs(c.g - 0.98f) > 0.012f || std::abs(c.b - 0.93f) > 0.012f;
    }
  // Without this minimum, an empty or fully skipped panel would pass the next check with nothing
  // examined.
  EXPECT_GT(checked, 20000);
  EXPECT_EQ(off, 0) << "of " << checked << " panel pixels";
}

struct LabelCase {
  const char* lang;
  std::vector<std::pair<const char*, const char*>> labels;  // node path, text
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.lang; }

class Labels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(Labels, TheObjectScenesButtonsSpeakTheChosenLanguage) {
  const LabelCase& c = GetParam();
  ProgramRun r;
  const auto dump = lookAt(r, "objects_demo", {640, 360}, c.lang, 0.3);
  for (const auto& [path, text] : c.labels) {
    const nlohmann::json* n = findNode(dump, path);
    // Stops this language's test at the first missing node, since n is dereferenced next; a wrong
    // text is merely recorded and the loop goes on.
    ASSERT_TRUE(n) << path;
    EXPECT_EQ((*n)["state"]["Text"]["text"], text) << path;
  }
  // Any warning logged up to the dump fails the test, even when all labels match.
  for (auto& l : dump["log"]) EXPECT_NE(l["level"], "warning") << l["text"];
}

INSTANTIATE_TEST_SUITE_P(Languages, Labels,
                         ::testing::Values(LabelCase{"en",
                                                     {{"Spawn Bar/SpawnBox/Label", "Cube"},
                                                      {"Spawn Bar/SpawnCylinder/Label", "Cylinder"},
                                                      {"Spawn Bar/SpawnPyramid/Label", "Pyramid"},
                                                      {"Spawn Bar/SpawnSphere/Label", "Sphere"},
                                                      {"Spawn Bar/SpawnCone/Label", "Cone"},
                                                      {"Spawn Bar/SaveSlot0/Label", "Save (F5)"},
                                                      {"Spawn Bar/LoadSlot0/Label", "Load (F9)"}}},
                                           LabelCase{"de",
                                                     {{"Spawn Bar/SpawnBox/Label", "Würfel"},
                                                      {"Spawn Bar/SpawnCylinder/Label", "Zylinder"},
                                                      {"Spawn Bar/SpawnPyramid/Label", "Pyramide"},
                                                      {"Spawn Bar/SpawnSphere/Label", "Kugel"},
                                                      {"Spawn Bar/SpawnCone/Label", "Kegel"},
                                                      {"Spawn Bar/SaveSlot0/Label", "Speichern (F5)"},
                                                      {"Spawn Bar/LoadSlot0/Label", "Laden (F9)"}}}),
                         [](const ::testing::TestParamInfo<LabelCase>& i) { return std::string(i.param.lang); });

// The first lesson's own button in English.
TEST(Labels, TheLessonsButtonSpeaksEnglish) {
  // A plain TEST may share the name Labels with the fixture because the parameterised tests
  // register under Languages/Labels, a separate suite.
  ProgramRun r;
  const auto dump = lookAt(r, "lesson_intro", {640, 360}, "en", 0.3);
  const nlohmann::json* n = findNode(dump, "Canvas/PicturePlaneButton/Label");
  ASSERT_TRUE(n);
  EXPECT_EQ((*n)["state"]["Text"]["text"], "Show picture plane");
}

}  // namespace
}  // namespace fp::e2e
