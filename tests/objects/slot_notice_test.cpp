/*
 * Checks that a notice about a save slot says the right words, appears at once and goes away by
 * itself. NoticeWorld builds a small scene with the SlotNotice template under a canvas. The tests
 * call one of the notice's show methods, then read its text and the alpha of the CanvasGroup on
 * the same node. One test runs for each row of a table of language, method and text; the other
 * moves simulated time on to follow the fade.
 */
#include "objects/slot_notice.h"

#include <gtest/gtest.h>

#include "frame/main_settings.h"
#include "platform/ui/canvas_group.h"
#include "tests/objects/objects_test_support.h"

namespace fp::test {
namespace {

// The notice from the content's template, on a screen canvas beside the managers node.
struct NoticeWorld {
  ObjectsWorld ow{nlohmann::json::object(),
                  nlohmann::json::array({{{"name", "Canvas"},
                                          {"layer", 5},
                                          {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}}}},
                                          {"children", {{{"template", "SlotNotice"}}}}}})};
  SlotNotice& notice() { return *ow.tw->find("Canvas/SlotNotice")->getComponent<SlotNotice>(); }
  float alpha() { return ow.tw->find("Canvas/SlotNotice")->getComponent<CanvasGroup>()->alpha; }
};

struct NoticeCase {
  const char* name;
  Language language;
  void (SlotNotice::*show)(int);
  const char* text;
};

class Notices : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(Notices, SayWhatHappenedInTheChosenLanguageWithTheSlotCountedFromOne) {
  NoticeWorld w;
  w.ow.tw.step();
  EXPECT_EQ(w.notice().shown(), "");
  EXPECT_FLOAT_EQ(w.alpha(), 0) << "nothing shows before there is something to say";
  // The language changes after the start and before the notice, so the words must be chosen when
  // the notice is shown. The index 6 counts from zero, which is why every row expects slot 7.
  w.ow.settings().SetLanguageChoice(GetParam().language);
  (w.notice().*GetParam().show)(6);
  EXPECT_EQ(w.notice().shown(), GetParam().text);
  EXPECT_FLOAT_EQ(w.alpha(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Notices,
    ::testing::Values(NoticeCase{"SavedDe", Language::German, &SlotNotice::ShowSaved, "In Platz 7 gespeichert"},
                      NoticeCase{"SavedEn", Language::English, &SlotNotice::ShowSaved, "Saved in slot 7"},
                      NoticeCase{"SaveFailedEn", Language::English, &SlotNotice::ShowSaveFailed,
                                 "Not saved: slot 7 keeps what it held"},
                      NoticeCase{"LoadedDe", Language::German, &SlotNotice::ShowLoaded, "Platz 7 geladen"},
                      NoticeCase{"LoadFailedDe", Language::German, &SlotNotice::ShowLoadFailed,
                                 "Platz 7 ließ sich nicht lesen; es wurde nichts geändert"},
                      NoticeCase{"EmptyEn", Language::English, &SlotNotice::ShowSlotEmpty, "Slot 7 is empty"}),
    [](const ::testing::TestParamInfo<NoticeCase>& i) { return std::string(i.param.name); });

// It stays two seconds, then fades out over half a second; a new notice starts the time again.
TEST(SlotNotices, StayTwoSecondsThenFadeAndANewOneStartsAgain) {
  NoticeWorld w;
  w.ow.tw.step();
  w.notice().ShowSaved(1);
  w.ow.tw.runFor(1.9);
  EXPECT_FLOAT_EQ(w.alpha(), 1);
  // At 1.9 + 0.35 = 2.25 s the half-second fade is half done, so alpha should be near 0.5; the
  // wide bounds leave room for the step size.
  w.ow.tw.runFor(0.35);
  EXPECT_GT(w.alpha(), 0.1f);
  EXPECT_LT(w.alpha(), 0.9f);
  w.notice().ShowLoaded(1);
  EXPECT_FLOAT_EQ(w.alpha(), 1);
  w.ow.tw.runFor(1.9);
  EXPECT_FLOAT_EQ(w.alpha(), 1) << "the second notice has its own two seconds";
  // 1.9 + 0.7 = 2.6 s after the second notice, past the 2.5 s at which its fade ends.
  w.ow.tw.runFor(0.7);
  EXPECT_FLOAT_EQ(w.alpha(), 0);
}

}  // namespace
}  // namespace fp::test
