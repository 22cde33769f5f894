// The lexicon, end to end: F3 opens it on its index; a press on a link opens that entry
// with its picture, a press on a link inside it opens the next one, and "Back" returns.
// The links' places come from the dump of a run before, as a learner's eye finds them.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/render/png.h"
#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

const std::string kWindow = "Windows/Lexicon Window/Content";
const std::string kText = kWindow + "/Panel/EntryText";

struct Language {
  const char* flag;
  const char* vanishingPoint;
  const char* horizon;
  const char* horizonWords;  // a few words of the horizon's entry
};

const nlohmann::json& hypertext(const nlohmann::json& dump) {
  static const nlohmann::json none;
  const auto* n = findNode(dump, kText);
  return n ? (*n)["state"]["HypertextManager"] : none;
}

std::string shownText(const nlohmann::json& dump, const std::string& path) {
  const auto* n = findNode(dump, path);
  return n ? (*n)["state"]["Text"].value("text", std::string()) : std::string();
}

// The script line pressing the shown link `id` (its first letter, a little inside).
std::string pressLink(const nlohmann::json& dump, const std::string& id, double t) {
  for (const auto& l : hypertext(dump)["shownLinks"])
    if (l["id"] == id) {
      std::ostringstream s;
      s << "at " << t << " mouse move " << l["at"][0].get<float>() + 6 << " " << l["at"][1].get<float>() << "\n"
        << "at " << t + 0.05 << " mouse down left\nat " << t + 0.1 << " mouse up left\n";
      return s.str();
    }
  ADD_FAILURE() << "no shown link " << id;
  return {};
}

class Lexicon : public ::testing::TestWithParam<Language> {
 protected:
  // Opens the lexicon, plays `more`, dumps at `t` and quits.
  nlohmann::json run(const std::string& name, const std::string& more, double t) {
    const std::string script = "at 0.3 key down F3\nat 0.35 key up F3\n" + more + "at " + std::to_string(t) +
                               " dump " + r.file(name + ".json").string() + "\nat " + std::to_string(t) +
                               " screenshot " + r.file(name + ".png").string() + "\nat " + std::to_string(t + 0.1) +
                               " quit\n";
    const auto file = r.write(name + ".txt", script);
    const auto res = r.run({"--headless", "--scene", "lesson_intro", "--device", "desktop", "--fixed-dt", "0.02", "--size",
                            "960x540", "--lang", GetParam().flag, "--input-script", file.string()});
    EXPECT_EQ(res.exitCode, 0) << res.output;
    auto dump = r.readJson(name + ".json");
    EXPECT_TRUE(dump) << res.output;
    return dump.value_or(nlohmann::json::object());
  }
  ProgramRun r;
};

TEST_P(Lexicon, LinksOpenEntriesWithTheirPicturesAndBackReturns) {
  const Language& lang = GetParam();
  const nlohmann::json index = run("index", "", 0.6);
  ASSERT_NE(findNode(index, kText), nullptr);
  EXPECT_TRUE((*findNode(index, kWindow))["active"].get<bool>());
  EXPECT_EQ(hypertext(index)["history"], nlohmann::json::array({"hauptmenue"}));
  EXPECT_EQ(hypertext(index)["shownLinks"].size(), 27u) << "every entry in the index: the course's terms";

  const std::string toVanishing = pressLink(index, "Fluchtpunkt", 0.6);
  const nlohmann::json vanishing = run("vanishing", toVanishing, 1.0);
  EXPECT_EQ(shownText(vanishing, kWindow + "/Panel/EntryTitle"), lang.vanishingPoint);
  EXPECT_EQ(hypertext(vanishing)["lastLink"], "Fluchtpunkt");

  const std::string toHorizon = pressLink(vanishing, "Horizont", 1.0);
  const std::string back = "at 1.6 click " + kWindow + "/Panel/TitleBar/BackButton\n";
  const nlohmann::json horizon =
      run("horizon", toVanishing + toHorizon + "at 1.4 dump " + r.file("atHorizon.json").string() + "\nat 1.4 screenshot " +
                         r.file("atHorizon.png").string() + "\n" + back,
          2.0);
  const auto atHorizon = r.readJson("atHorizon.json");
  ASSERT_TRUE(atHorizon);
  EXPECT_EQ(shownText(*atHorizon, kWindow + "/Panel/EntryTitle"), lang.horizon);
  EXPECT_NE(shownText(*atHorizon, kText).find(lang.horizonWords), std::string::npos);
  EXPECT_EQ(shownText(*atHorizon, kText).find("#pic="), std::string::npos) << "a marker never shows";
  EXPECT_EQ(hypertext(*atHorizon)["history"], nlohmann::json::array({"hauptmenue", "Fluchtpunkt", "Horizont"}));

  // The horizon's picture hangs below its words and shows the scene it was taken from.
  const auto* pic = findNode(*atHorizon, kWindow + "/Panel/Pictures/horizont.png");
  ASSERT_NE(pic, nullptr);
  const auto& rect = (*pic)["state"]["RectTransform"]["screenRect"];
  const auto* textNode = findNode(*atHorizon, kText);
  const auto& textRect = (*textNode)["state"]["RectTransform"]["screenRect"];
  EXPECT_NEAR(rect[0].get<float>(), textRect[0].get<float>(), 2.0f) << "at the start of its line";
  const auto shot = loadImageFile(r.file("atHorizon.png"));
  ASSERT_TRUE(shot);
  const int x = static_cast<int>(rect[0].get<float>() + rect[2].get<float>() / 2);
  const float top = rect[1].get<float>() + rect[3].get<float>();
  const Color sky = shot->pixel(x, shot->height - static_cast<int>(top) + 10);
  const Color ground = shot->pixel(x, shot->height - static_cast<int>(rect[1].get<float>()) - 10);
  EXPECT_GT(sky.b, sky.r + 0.15f) << "sky at the picture's top";
  EXPECT_GT(ground.g, ground.b) << "ground at its bottom";

  // Back: the vanishing point's entry again, the history kept for going forward.
  EXPECT_EQ(shownText(horizon, kWindow + "/Panel/EntryTitle"), lang.vanishingPoint);
  EXPECT_EQ(hypertext(horizon)["currentHistoryIndex"], 1);
  EXPECT_EQ(hypertext(horizon)["lastLink"], "Fluchtpunkt");
  EXPECT_FALSE(logHas(horizon, "Link fehlt!"));
}

// Every entry of the index, opened as a learner does (the index button, then its link),
// shows its title and text with its picture, the picture inside the window: no entry is
// too long for it.
TEST_P(Lexicon, EveryEntryFitsTheWindowWithItsPicture) {
  const nlohmann::json index = run("index", "", 0.6);
  const auto& shown = hypertext(index)["shownLinks"];
  ASSERT_EQ(shown.size(), 27u);
  std::string script;
  std::vector<std::string> ids;
  double t = 0.6;
  for (const auto& l : shown) {
    const std::string id = l["id"].get<std::string>();
    ids.push_back(id);
    std::ostringstream s;
    s << "at " << t << " click " << kWindow << "/Panel/TitleBar/IndexButton\n"
      << pressLink(index, id, t + 0.1);
    const std::string name = "entry" + std::to_string(ids.size());
    s << "at " << t + 0.35 << " dump " << r.file(name + ".json").string() << "\n";
    script += s.str();
    t += 0.4;
  }
  const nlohmann::json last = run("last", script, t);
  EXPECT_FALSE(logHas(last, "Link fehlt!"));
  for (size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(ids[i]);
    const auto dump = r.readJson("entry" + std::to_string(i + 1) + ".json");
    ASSERT_TRUE(dump);
    EXPECT_EQ(hypertext(*dump)["lastLink"], ids[i]);
    EXPECT_FALSE(shownText(*dump, kWindow + "/Panel/EntryTitle").empty());
    EXPECT_EQ(shownText(*dump, kText).find("#pic="), std::string::npos);
    const auto* pictures = findNode(*dump, kWindow + "/Panel/Pictures");
    ASSERT_NE(pictures, nullptr);
    ASSERT_EQ((*pictures)["state"]["TMPProPictureManager"]["pictureObject"].size(), 1u) << "one picture";
    const auto* pic = findNode(*dump, (*pictures)["state"]["TMPProPictureManager"]["pictureObject"][0].get<std::string>());
    ASSERT_NE(pic, nullptr);
    const auto& p = (*pic)["state"]["RectTransform"]["screenRect"];
    const auto& w = (*findNode(*dump, kWindow + "/Panel"))["state"]["RectTransform"]["screenRect"];
    EXPECT_GE(p[0].get<float>(), w[0].get<float>());
    EXPECT_GE(p[1].get<float>(), w[1].get<float>()) << "the picture's foot inside the window";
    EXPECT_LE(p[0].get<float>() + p[2].get<float>(), w[0].get<float>() + w[2].get<float>());
    EXPECT_GT(p[3].get<float>(), 50.0f) << "a picture one can see";
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, Lexicon,
                         ::testing::Values(Language{"de", "Fluchtpunkt", "Horizont", "Augenhöhe"},
                                           Language{"en", "Vanishing point", "Horizon", "eye level"}),
                         [](const auto& tc) { return std::string(tc.param.flag); });

}  // namespace
}  // namespace fp::e2e
