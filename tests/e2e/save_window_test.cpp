// The save window in the running program, on the desktop: F1 opens it, the save button
// of slot 7 stores the scene with its picture, and the next run on the same data folder
// shows that picture on slot 7's button.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/math.h"
#include "platform/render/png.h"
#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

const std::string kSlots = "Windows/Save Window/Content/Panel/Slots/";

bool close(const Color& a, const Color& b, float tol) {
  return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
}

// The screen rectangle (x, y, w, h; origin bottom left) of a UI node in a dump.
Vec4 screenRect(const nlohmann::json& node) {
  const auto& r = node["state"]["RectTransform"]["screenRect"];
  return {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
}

// How many of a 7 x 7 grid of points inside `rect` of the screenshot look like the same
// places of `picture` (shown stretched over the rectangle).
int matchingPoints(const Image& screen, const Vec4& rect, const Image& picture) {
  int n = 0;
  for (int gy = 1; gy <= 7; ++gy)
    for (int gx = 1; gx <= 7; ++gx) {
      const float u = static_cast<float>(gx) / 8, v = static_cast<float>(gy) / 8;  // v from the top
      const int sx = static_cast<int>(rect.x + u * rect.z);
      const int sy = screen.height - 1 - static_cast<int>(rect.y + (1 - v) * rect.w);
      const Color want = picture.pixel(static_cast<int>(u * 255), static_cast<int>(v * 255));
      n += close(screen.pixel(sx, sy), want, 0.12f);
    }
  return n;
}

TEST(SaveWindowRun, Slot7SavedFromTheWindowShowsItsPictureInTheNextRun) {
  ProgramRun r;
  const std::vector<std::string> common = {"--headless", "--device", "desktop", "--fixed-dt", "0.02", "--scene", "objects_demo"};
  auto run = [&](const std::string& name, const std::string& script) {
    auto args = common;
    args.insert(args.end(), {"--input-script", r.write(name, script).string()});
    const auto res = r.run(args);
    EXPECT_EQ(res.exitCode, 0) << res.output;
  };
  run("save.txt", "at 1.0 key down F1\nat 1.05 key up F1\nat 1.5 click " + kSlots +
                      "Slot7/SaveButton\nat 2.0 screenshot " + r.file("saved.png").string() + "\nat 2.0 dump " +
                      r.file("saved.json").string() + "\nat 2.1 quit\n");
  const auto saved = r.readJson("saved.json");
  ASSERT_TRUE(saved);
  EXPECT_NE((*saved)["preferences"].value("save_7", std::string()), "");
  std::string error;
  const auto picture = loadImageFile(r.dir() / "data" / "screenshot7.png", &error);
  ASSERT_TRUE(picture) << error;
  ASSERT_EQ(picture->width, 256);
  ASSERT_EQ(picture->height, 256);
  // The scene, not the window: sky at the top, ground at the bottom.
  EXPECT_GT(picture->pixel(128, 10).b, picture->pixel(128, 10).r + 0.15f);
  EXPECT_GT(picture->pixel(128, 250).g, picture->pixel(128, 250).b);

  run("open.txt", "at 1.0 key down F1\nat 1.05 key up F1\nat 1.5 screenshot " + r.file("open.png").string() +
                      "\nat 1.5 dump " + r.file("open.json").string() + "\nat 1.6 quit\n");
  const auto open = r.readJson("open.json");
  ASSERT_TRUE(open);
  const auto* slot7 = findNode(*open, kSlots + "Slot7");
  const auto* slot6 = findNode(*open, kSlots + "Slot6");
  ASSERT_TRUE(slot7 && slot6) << "the window did not open with its slots";
  EXPECT_EQ((*slot7)["state"]["FileButtonVisuals"]["filled"], true);
  EXPECT_EQ((*slot7)["state"]["FileButtonVisuals"]["picture"], "screenshot7.png");
  EXPECT_EQ((*slot6)["state"]["FileButtonVisuals"]["filled"], false);
  const auto* load7 = findNode(*open, kSlots + "Slot7/LoadButton");
  const auto* load6 = findNode(*open, kSlots + "Slot6/LoadButton");
  ASSERT_TRUE(load7 && load6);
  EXPECT_EQ((*load7)["active"], true);
  EXPECT_EQ((*load6)["active"], false);

  const auto screen = loadImageFile(r.file("open.png"), &error);
  ASSERT_TRUE(screen) << error;
  const auto* picture7 = findNode(*open, kSlots + "Slot7/Picture");
  const auto* picture6 = findNode(*open, kSlots + "Slot6/Picture");
  ASSERT_TRUE(picture7 && picture6);
  EXPECT_GE(matchingPoints(*screen, screenRect(*picture7), *picture), 40) << "slot 7 does not show its picture";
  EXPECT_LT(matchingPoints(*screen, screenRect(*picture6), *picture), 20) << "the empty slot 6 looks like slot 7";
}

}  // namespace
}  // namespace fp::e2e
