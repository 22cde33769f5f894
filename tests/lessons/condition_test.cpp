/*
 * Checks the tasks that a lesson step can wait for. A condition starts when its step is presented,
 * watches a timer, button, node or camera, and reports through OnAccomplished; the presenter holds
 * the button on the step's last line until the current step's task has reported. Tests with a
 * harness run one step to start the lesson, change the scene, and step again so that the condition
 * can notice. The last three build a bare TestWorld and start the condition or socket themselves.
 * Small fake components take the place of clickables, cameras and grab flags, so that tests can
 * set their state directly.
 */
#include <gtest/gtest.h>

#include "course/types.h"
#include "frame/main_settings.h"
#include "lessons/condition.h"
#include "lessons/conditions/clicked_button_condition.h"
#include "lessons/conditions/clicked_object_condition.h"
#include "lessons/conditions/eye_height_condition.h"
#include "lessons/conditions/object_shown_condition.h"
#include "lessons/conditions/put_objects_in_place_condition.h"
#include "lessons/conditions/scale_to_condition.h"
#include "lessons/conditions/scene_camera_condition.h"
#include "lessons/conditions/socket_manager.h"
#include "lessons/conditions/wait_condition.h"
#include "lessons/dialogue_manager.h"
#include "lessons/task_sources.h"
#include "platform/xr/direct_interactor.h"
#include "platform/xr/grab_interactable.h"
#include "tests/lessons/lesson_harness.h"

namespace fp::test {
namespace {

using nlohmann::json;

// The button of the line is the one a task blocks, but only while the last line of its step is
// shown.
json line(const std::string& text) { return {{"sentence", text}, {"button", "GoOn"}}; }

// A clickable scene object, as the world-space helpers will offer it.
class FakeClickable : public Component, public ClickNotifier {
 public:
  // Public, so that a test can raise the click itself and count the listeners that remain.
  Event<> OnClick;
  Subscription onClicked(std::function<void()> fn) override { return OnClick.subscribe(std::move(fn)); }
};

// A placed scene camera, as the scene camera offers its projection and pictures.
class FakePictureCamera : public Component, public PictureCamera {
 public:
  // Tests set these fields directly. The projection shown and the picture counts are independent,
  // so a camera can show one projection while its pictures were saved in the other.
  bool parallel = false;
  int central = 0, parallelPictures = 0;
  bool showsParallelProjection() const override { return parallel; }
  int picturesSavedIn(bool p) const override { return p ? parallelPictures : central; }
};

// A placed object's grab flag, as the object's grab interactable offers it.
class FakeGrab : public Component, public GrabLock {
 public:
  // Starts as true, so that false after StopSocket() proves that setSelectable() was called.
  bool selectable = true;
  void setSelectable(bool on) override { selectable = on; }
};

// Follows a one-second wait over two lines. The button stays free on the first line and is blocked
// on the second until the wait is over, which shows that a task runs from the start of its step
// but blocks only at the end.
TEST(Conditions, WaitTaskBlocksTheButtonOnTheLastLineUntilDone) {
  LessonHarness h(json::array({stepNode("S0", {line("Schau"), line("Warte kurz")},
                                        json::array({{{"type", "WaitCondition"}, {"timeToWait", 1.0}}})),
                               stepNode("S1", {line("Danach")})}));
  h.step();
  // The wait counts from the presentation of the step, not from the last line, so the clock has to
  // be read before any typing uses up time.
  const double presented = h.world().time();
  auto* wait = dynamic_cast<WaitCondition*>(h.lesson->stepAt(0)->condition.get());
  ASSERT_NE(wait, nullptr);
  EXPECT_TRUE(wait->isStarted);
  h.finishTyping();
  EXPECT_TRUE(h.buttonInteractable()) << "not blocked before the last line";
  ASSERT_TRUE(h.click());
  EXPECT_FALSE(h.buttonInteractable()) << "blocked on the last line";
  EXPECT_EQ(h.ui->find(*h.button)->colors, h.dm->QuestButtonColor);
  EXPECT_NE(h.dm->QuestButtonColor, h.dm->NormalButtonColor);
  h.finishTyping();
  EXPECT_FALSE(h.click()) << "a click on the blocked button does nothing";
  EXPECT_EQ(h.text(), "Warte kurz");
  // Runs only what is left until 0.97 s after the presentation, however long the typing took. If
  // 0.4 s have passed by now, this runs another 0.57 s.
  h.runFor(presented + 0.97 - h.world().time());
  EXPECT_FALSE(h.buttonInteractable()) << "still blocked just before the second is over";
  h.step(2);  // one second after the step was presented
  EXPECT_TRUE(h.buttonInteractable());
  EXPECT_TRUE(wait->isDone);
  ASSERT_TRUE(h.click());
  h.runFor(0.3);
  EXPECT_EQ(h.lesson->Index, 1);
  EXPECT_FALSE(wait->waiting());
}

TEST(Conditions, TaskDoneBeforeTheLastLineLeavesTheButtonClickable) {
  LessonHarness h(json::array({stepNode("S0", {line("Eins"), line("Zwei")},
                                        json::array({{{"type", "WaitCondition"}, {"timeToWait", 0.1}}}))}));
  h.step();
  // Half a second outlasts the wait of 0.1 s while the first line is still shown, so the task is
  // done before the last line could block anything.
  h.runFor(0.5);
  ASSERT_TRUE(h.lesson->stepAt(0)->condition->isDone);
  ASSERT_TRUE(h.click());
  EXPECT_TRUE(h.buttonInteractable());
  // The task colour tells that the step has a task, not that the task is still open, so it can't
  // be used to see whether the button is blocked.
  EXPECT_EQ(h.ui->find(*h.button)->colors, h.dm->QuestButtonColor) << "the colours stay those of a task";
}

TEST(Conditions, OverrideCheatModeStartsNoTask) {
  HarnessOptions o;
  // With this flag the presenter doesn't start the condition. The step's single line is also its
  // last, the place where a running task would block the button.
  o.presenter = {{"overrideCheatMode", true}};
  LessonHarness h(json::array({stepNode("S0", {line("Eins")}, json::array({{{"type", "WaitCondition"}}}))}), o);
  h.step();
  EXPECT_FALSE(h.lesson->stepAt(0)->condition->isStarted);
  h.finishTyping();
  EXPECT_TRUE(h.buttonInteractable());
}

TEST(Conditions, ButtonTaskReportsOnceAndStopsListening) {
  HarnessOptions o;
  o.extraNodes = json::array({{{"id", "task"}, {"name", "TaskButton"}}});
  LessonHarness h(json::array({stepNode("S0", {line("Klick")},
                                        json::array({{{"type", "ClickedButtonCondition"}, {"CheckedButton", "#task"}}}))}),
                  o);
  h.step();
  auto* cond = h.lesson->stepAt(0)->condition.get();
  int reports = 0;
  // Added after the first step, when the task is already running, so the count holds just the
  // reports caused by the clicks below.
  cond->OnAccomplished.addListener([&](bool) { ++reports; });
  Node* task = h.world().find("TaskButton");
  h.finishTyping();
  EXPECT_FALSE(h.buttonInteractable());
  h.ui->click(*task);
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(h.buttonInteractable());
  // The condition isn't marked as one-time, yet the second click gives no report: it removed its
  // click listener when it reported, as the empty list below confirms.
  h.ui->click(*task);
  EXPECT_EQ(reports, 1) << "a repeating condition does not report again either";
  EXPECT_TRUE(h.ui->find(*task)->clicks.empty());
}

// A button inside a template's copy is named by the copy and its path below it; a button
// that is made only later (when its window is first shown) is watched once it is there.
TEST(Conditions, ButtonTaskFindsItsButtonByPathBelowTheNamedNode) {
  HarnessOptions o;
  // Night and Fog exist from the start, while the "Content/Rain" that the second step asks for is
  // made later. The path starts below the named node, so it doesn't include "Window".
  o.extraNodes = json::array({{{"id", "window"},
                               {"name", "Window"},
                               {"children", json::array({{{"name", "Content"},
                                                          {"children", json::array({{{"name", "Night"}},
                                                                                    {{"name", "Fog"}}})}}})}}});
  LessonHarness h(
      json::array({stepNode("S0", {line("Nacht")},
                            json::array({{{"type", "ClickedButtonCondition"}, {"CheckedButton", "#window"},
                                          {"buttonPath", "Content/Fog"}}})),
                   stepNode("S1", {line("Weiter")},
                            json::array({{{"type", "ClickedButtonCondition"}, {"CheckedButton", "#window"},
                                          {"buttonPath", "Content/Rain"}}}))}),
      o);
  h.step();
  auto* cond = h.lesson->stepAt(0)->condition.get();
  Node* night = h.world().find("Window/Content/Night");
  Node* fog = h.world().find("Window/Content/Fog");
  // Both nodes are dereferenced below, so a wrong path has to stop the test here.
  ASSERT_TRUE(night && fog);
  h.finishTyping();
  h.ui->click(*night);
  EXPECT_FALSE(cond->isDone) << "another button of the window";
  h.ui->click(*h.world().find("Window"));
  EXPECT_FALSE(cond->isDone) << "the named node itself is not the button";
  h.ui->click(*fog);
  EXPECT_TRUE(cond->isDone);
  ASSERT_TRUE(h.click());
  h.runFor(0.3);
  ASSERT_EQ(h.lesson->Index, 1);
  auto* later = dynamic_cast<ClickedButtonCondition*>(h.lesson->stepAt(1)->condition.get());
  ASSERT_NE(later, nullptr);
  // A button that isn't there yet is no failure: the task has started, stays open and blocks the
  // lesson's button like any other.
  EXPECT_TRUE(later->waitingForButton());
  h.finishTyping();
  EXPECT_FALSE(h.buttonInteractable());
  // The name and parent together make the path "Content/Rain". The step that follows gives the
  // condition a chance to find the node, so the click on it must come afterwards.
  Node* rain = h.world().createNode("Rain", h.world().find("Window/Content"));
  h.step();
  EXPECT_FALSE(later->waitingForButton());
  h.ui->click(*rain);
  EXPECT_TRUE(later->isDone);
  EXPECT_TRUE(h.buttonInteractable());
}

TEST(Conditions, RestartAddsNoSecondListenerOrTimer) {
  // Three seconds keep the timer pending over both restarts, which happen without a step in
  // between.
  LessonHarness h(json::array({stepNode("S0", {line("Eins")}, json::array({{{"type", "WaitCondition"}, {"timeToWait", 3}}}))}));
  h.step();
  auto* cond = h.lesson->stepAt(0)->condition.get();
  // Compared before and after instead of with a fixed number, so the check holds however many
  // listeners the presenter adds for itself.
  const size_t listeners = cond->OnAccomplished.runtimeListenerCount();
  h.lesson->StartDialogue();  // the lesson starts again while the task runs
  h.lesson->StartDialogue();
  EXPECT_EQ(cond->OnAccomplished.runtimeListenerCount(), listeners);
  // The scheduler counts timers by their owner. One entry after three starts means that a restart
  // doesn't leave the earlier timer running beside a new one.
  EXPECT_EQ(h.world().scheduler().count(cond), 1u);
  cond->End();
  EXPECT_EQ(h.world().scheduler().count(cond), 0u) << "ending it cancels the timer";
}

TEST(Conditions, OneTimeConditionIgnoresLateReportsRepeatingOneCannotDriveAnotherStep) {
  // The two TakeObjectConditions are reported by hand with MissionAccomplished(), one marked as
  // one-time and one not. The wait of 100 s in S2 keeps that step blocked to the end of the test.
  LessonHarness h(json::array(
      {stepNode("S0", {line("Eins")}, json::array({{{"type", "TakeObjectCondition"}, {"isOneTimeCondition", true}}})),
       stepNode("S1", {line("Zwei")}, json::array({{{"type", "TakeObjectCondition"}}})),
       stepNode("S2", {line("Drei"), line("Vier")}, json::array({{{"type", "WaitCondition"}, {"timeToWait", 100}}}))}));
  h.step();
  auto* once = h.lesson->stepAt(0)->condition.get();
  auto* repeating = h.lesson->stepAt(1)->condition.get();
  h.finishTyping();
  once->MissionAccomplished(true);
  h.runFor(0.3);
  ASSERT_TRUE(h.click());
  h.runFor(0.3);
  ASSERT_EQ(h.lesson->Index, 1);
  EXPECT_FALSE(once->isStarted);
  int late = 0;
  // This listener is added only after the step has ended, so the report that S0 made in time can't
  // be counted by mistake.
  once->OnAccomplished.addListener([&](bool) { ++late; });
  once->MissionAccomplished(true);
  EXPECT_EQ(late, 0) << "ended: the report is ignored";

  repeating->MissionAccomplished(true);
  h.finishTyping();
  ASSERT_TRUE(h.click());
  h.runFor(0.3);
  ASSERT_EQ(h.lesson->Index, 2);
  EXPECT_TRUE(repeating->isStarted) << "a repeating condition keeps running";
  h.finishTyping();
  ASSERT_TRUE(h.click());  // the last line of step 2: blocked by its wait
  h.finishTyping();
  ASSERT_FALSE(h.buttonInteractable());
  // The condition of S1 is still started, so its report is not ignored as an ended one would be.
  // It is the presenter that must tell it apart from the wait of the current step.
  repeating->MissionAccomplished(true);
  EXPECT_FALSE(h.buttonInteractable()) << "a task of another step does not unblock this one";
}

// EndNoneCondition() ends a step without a click on the button, provided that the step's own task
// is done. A repeating task of an earlier step keeps running and can still report, so its reports
// must not count for the step that is now shown.
TEST(Conditions, EndNoneConditionEndsTheStepOnceAndOnlyForItsOwnTask) {
  LessonHarness h(json::array({stepNode("S0", {line("Eins")}, json::array({{{"type", "TakeObjectCondition"}}})),
                               stepNode("S1", {line("Zwei")}, json::array({{{"type", "TakeObjectCondition"}}})),
                               stepNode("S2", {line("Drei")})}));
  h.step();
  h.finishTyping();
  auto* first = h.lesson->stepAt(0)->condition.get();
  auto* second = h.lesson->stepAt(1)->condition.get();
  first->MissionAccomplished(true);
  // Called twice with no time in between, while the first call's step change is still to come.
  // Only one may count, or S0 would end twice; the single "DialogEnd" in the log shows this.
  h.dm->EndNoneCondition(true);
  h.dm->EndNoneCondition(true);
  h.runFor(0.3);
  ASSERT_EQ(h.lesson->Index, 1);
  EXPECT_EQ(h.log().count("DialogEnd"), 1u);
  first->MissionAccomplished(true);  // the earlier, still running task reports again
  h.dm->EndNoneCondition(true);
  h.runFor(0.3);
  EXPECT_EQ(h.lesson->Index, 1) << "step 1's own task is not done";
  // Once S1's own task reports, the same call that had no effect a moment ago moves the lesson on.
  second->MissionAccomplished(true);
  h.dm->EndNoneCondition(true);
  h.runFor(0.3);
  EXPECT_EQ(h.lesson->Index, 2);
}

TEST(Conditions, ScaleToReportsOnceWhenEveryAxisIsLarger) {
  HarnessOptions o;
  o.extraNodes = json::array({{{"id", "box"}, {"name", "Box"}}});
  LessonHarness h(json::array({stepNode("S0", {line("Skaliere")},
                                        json::array({{{"type", "ScaleToCondition"},
                                                      {"TargetObject", "#box"},
                                                      {"minimumSize", {1, 1, 1}}}}))}),
                  o);
  h.step();
  auto* cond = h.lesson->stepAt(0)->condition.get();
  int reports = 0;
  // Counts only reports with the value true; a report of false would not show up in this sum.
  cond->OnAccomplished.addListener([&](bool v) { reports += v ? 1 : 0; });
  Node* box = h.world().find("Box");
  // The x scale equals the minimum of 1 and the comparison is strict, so two larger axes are not
  // enough. Raising x to 1.01 completes the set.
  box->setLocalScale({1, 2, 2});
  h.step(3);
  EXPECT_EQ(reports, 0);
  box->setLocalScale({1.01f, 2, 2});
  h.step();
  EXPECT_EQ(reports, 1);
  // Still larger than the minimum, but the task has already reported and must stay at one report.
  box->setLocalScale({3, 3, 3});
  h.step(3);
  EXPECT_EQ(reports, 1);
}

// Crouching counts once the eye is under the height; raising once it is over it.
TEST(Conditions, EyeHeightReportsOnceWhenTheEyePassesTheHeight) {
  // All three are world heights. Crouching goes from 1.6 to the limit of 1.0 and then to 0.9;
  // raising goes from 1.6 to the limit of 3.0 and then to 3.2.
  const struct {
    bool below;
    float start, notYet, past;
  } cases[] = {{true, 1.6f, 1.0f, 0.9f}, {false, 1.6f, 3.0f, 3.2f}};
  for (const auto& c : cases) {
    HarnessOptions o;
    // The rig is lifted by 0.5, so the eye's local height differs from its world height. At world
    // height 1.0 the local value is 0.5, and a check of local heights would report the crouch too
    // early.
    o.extraNodes = json::array({{{"id", "rig"}, {"name", "Rig"}, {"position", {0, 0.5f, 0}},
                                 {"children", json::array({{{"id", "eye"}, {"name", "Eye"}, {"position", {0, c.start - 0.5f, 0}}}})}}});
    LessonHarness h(json::array({stepNode("S0", {line("Geh in die Hocke")},
                                          json::array({{{"type", "EyeHeightCondition"},
                                                        {"eye", "#eye"},
                                                        {"height", c.below ? 1.0f : 3.0f},
                                                        {"below", c.below}}}))}),
                    o);
    h.step();
    auto* cond = dynamic_cast<EyeHeightCondition*>(h.lesson->stepAt(0)->condition.get());
    ASSERT_NE(cond, nullptr);
    int reports = 0;
    cond->OnAccomplished.addListener([&](bool v) { reports += v ? 1 : 0; });
    Node* eye = h.world().find("Eye");
    h.step(2);
    EXPECT_EQ(reports, 0) << "below " << c.below;
    // Heights of 1.0 and 3.0 less the rig's 0.5 are exact in binary, so the eye lands right on the
    // limit and no rounding tips it over.
    eye->setPosition({0, c.notYet, 0});  // on the height itself: not past it yet
    h.step(2);
    EXPECT_EQ(reports, 0) << "below " << c.below;
    eye->setPosition({0, c.past, 0});  // world height, through the rig
    h.step();
    EXPECT_EQ(reports, 1) << "below " << c.below;
    EXPECT_FALSE(cond->checking());
    // Goes back to the start and passes the height a second time, which must not be reported
    // again.
    eye->setPosition({0, c.start, 0});
    h.step();
    eye->setPosition({0, c.past, 0});
    h.step(2);
    EXPECT_EQ(reports, 1) << "reports once";
  }
}

// A part switched on by a menu counts once it shows, and only while the step runs.
TEST(Conditions, ObjectShownReportsOnceWhenThePartShows) {
  HarnessOptions o;
  // Sketch is switched off by its own flag while its parent is on, so the task is open when the
  // step starts.
  o.extraNodes = json::array({{{"id", "box"}, {"name", "Box"},
                               {"children", json::array({{{"name", "Sketch"}, {"active", false}}})}}});
  LessonHarness h(json::array({stepNode("S0", {line("Linien an")},
                                        json::array({{{"type", "ObjectShownCondition"},
                                                      {"TargetObject", "#box"},
                                                      {"childPath", "Sketch"}}}))}),
                  o);
  Node* sketch = h.world().find("Box")->find("Sketch");
  ASSERT_NE(sketch, nullptr);
  h.step();
  auto* cond = dynamic_cast<ObjectShownCondition*>(h.lesson->stepAt(0)->condition.get());
  ASSERT_NE(cond, nullptr);
  int reports = 0;
  cond->OnAccomplished.addListener([&](bool v) { reports += v ? 1 : 0; });
  h.step(3);
  EXPECT_EQ(reports, 0);
  // Now the part's own flag is on but its parent is off. The condition must therefore respect the
  // state of the parents too, not just the flag of the part.
  h.world().find("Box")->setActive(false);
  sketch->setActive(true);
  h.step(2);
  EXPECT_EQ(reports, 0) << "a part under a hidden object does not show";
  h.world().find("Box")->setActive(true);
  h.step();
  EXPECT_EQ(reports, 1);
  // Hides the part and shows it again, the same change that completed the task, to prove that the
  // condition has stopped watching.
  sketch->setActive(false);
  h.step();
  sketch->setActive(true);
  h.step(2);
  EXPECT_EQ(reports, 1) << "reports once";
}

// A camera placed during the step counts; a projection must be shown, and with
// newPicture a picture saved in it after the step started.
TEST(Conditions, SceneCameraReportsOnceForTheWantedProjectionOrPicture) {
  // "any" asks only for a placed camera. The other cases name the projection that has to be shown,
  // and the last two also want a picture saved in it since the step began.
  const struct {
    std::string projection;
    bool newPicture;
  } cases[] = {{"any", false}, {"parallel", false}, {"central", true}, {"parallel", true}};
  for (const auto& c : cases) {
    HarnessOptions o;
    o.extraNodes = json::array({{{"id", "objects"}, {"name", "Objects"}}});
    LessonHarness h(json::array({stepNode("S0", {line("Kamera")},
                                          json::array({{{"type", "SceneCameraCondition"},
                                                        {"placedUnder", "#objects"},
                                                        {"projection", c.projection},
                                                        {"newPicture", c.newPicture}}}))}),
                    o);
    Node* objects = h.world().find("Objects");
    // A camera already there with a picture of each kind: old pictures do not count.
    auto* old = h.world().createNode("Old", objects)->addComponent<FakePictureCamera>();
    old->central = old->parallelPictures = 1;
    // The old camera shows the projection that is not wanted. Otherwise it would satisfy the plain
    // "parallel" case before the test has changed anything.
    old->parallel = c.projection != "parallel";
    if (c.projection == "any") old->node()->setActive(false);  // a hidden camera is not placed
    h.step();
    auto* cond = dynamic_cast<SceneCameraCondition*>(h.lesson->stepAt(0)->condition.get());
    ASSERT_NE(cond, nullptr);
    int reports = 0;
    cond->OnAccomplished.addListener([&](bool v) { reports += v ? 1 : 0; });
    if (c.projection == "any") {
      h.step(2);
      EXPECT_EQ(reports, 0) << "a hidden camera is not placed";
      h.world().createNode("Camera", objects)->addComponent<FakePictureCamera>();
      h.step();
      EXPECT_EQ(reports, 1);
      // The rest of the loop needs one wanted projection and its opposite, which "any" doesn't
      // have.
      continue;
    }
    const bool wantParallel = c.projection == "parallel";
    auto* cam = h.world().createNode("Camera", objects)->addComponent<FakePictureCamera>();
    // Starts in the wrong projection, so placing a second camera is not enough on its own.
    cam->parallel = !wantParallel;
    h.step(2);
    EXPECT_EQ(reports, 0) << c.projection << " " << c.newPicture;
    // Meets the picture rule bit by bit: first a picture in the other projection, then the wanted
    // projection shown with no new picture in it. The picture that counts is then added to the old
    // camera, while the new one shows the projection, so the two may come from different cameras.
    if (c.newPicture) {
      (wantParallel ? cam->central : cam->parallelPictures) += 1;  // a picture in the other projection
      cam->parallel = wantParallel;
      h.step(2);
      EXPECT_EQ(reports, 0) << "shown, but no new picture in it";
      (wantParallel ? old->parallelPictures : old->central) += 1;
    } else {
      cam->parallel = wantParallel;
    }
    h.step();
    EXPECT_EQ(reports, 1) << c.projection << " " << c.newPicture;
    EXPECT_FALSE(cond->checking());
    (wantParallel ? cam->parallelPictures : cam->central) += 1;
    // One more picture in the wanted projection was just added, and it must not bring a second
    // report.
    h.step(2);
    EXPECT_EQ(reports, 1) << "reports once";
  }
}

TEST(Conditions, PutInPlaceReportsOnceWhenTheCheckedMatchesHoldAndSnaps) {
  HarnessOptions o;
  // The object starts a distance of 1 from the target, ten times the positionDelta of 0.1, so
  // nothing matches when the step begins.
  o.extraNodes = json::array({{{"id", "obj"}, {"name", "Obj"}, {"position", {0, 0, 1}}},
                              {{"id", "target"}, {"name", "Target"}, {"position", {0, 0, 0}}}});
  LessonHarness h(json::array({stepNode("S0", {line("Stell es hin")},
                                        json::array({{{"type", "PutObjectsInPlaceCondition"},
                                                      {"ObjectToPlace", "#obj"},
                                                      {"TargetTransform", "#target"},
                                                      {"positionDelta", 0.1}}}))}),
                  o);
  h.step();
  auto* cond = dynamic_cast<PutObjectsInPlaceCondition*>(h.lesson->stepAt(0)->condition.get());
  int reports = 0;
  cond->OnAccomplished.addListener([&](bool) { ++reports; });
  Node* obj = h.world().find("Obj");
  // A distance of 0.05 is within the 0.1 allowed, so only the rotation is left to hold the report
  // back. Both have to match in the same check.
  obj->setPosition({0, 0, 0.05f});
  obj->setEulerAngles({0, 1, 0});
  h.step();
  EXPECT_TRUE(cond->positionMatch());
  EXPECT_FALSE(cond->rotationMatch()) << "one degree off with a tolerance of 0.1";
  EXPECT_EQ(reports, 0);
  // 0.05 degrees is inside the tolerance, and the position still matches from before.
  obj->setEulerAngles({0, 0.05f, 0});
  h.step();
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(cond->checking());
  EXPECT_EQ(obj->position(), Vec3(0, 0, 0)) << "snapped onto the target";
  h.step(3);
  EXPECT_EQ(reports, 1);
  // The angle comes back in degrees: 0 for equal rotations, and 90 for a quarter turn about y,
  // with a little room for rounding.
  EXPECT_FLOAT_EQ(PutObjectsInPlaceCondition::angleBetween(Quat(1, 0, 0, 0), Quat(1, 0, 0, 0)), 0.0f);
  EXPECT_NEAR(PutObjectsInPlaceCondition::angleBetween(Quat(1, 0, 0, 0), quatFromEuler({0, 90, 0})), 90.0f, 1e-3);
}

TEST(Conditions, ClickedObjectReportsThroughTheClickable) {
  TestWorld w;
  registerLessonTestTypes(w->registry());
  Node* obj = w->createNode("Obj");
  auto* clickable = obj->addComponent<FakeClickable>();
  Node* step = w->createNode("Step");
  auto* cond = step->addComponent<ClickedObjectCondition>();
  // Refers to the node, not to the component. The condition has to find the click source on that
  // node, here the fake.
  cond->ObjectToGrab = obj->ref();
  w.step();
  bool got = false;
  // Init() starts the condition without a lesson or presenter; the callback receives the value of
  // the report.
  cond->Init([&](bool v) { got = v; });
  clickable->OnClick.invoke();
  EXPECT_TRUE(got);
  EXPECT_EQ(clickable->OnClick.runtimeListenerCount(), 0u) << "stopped listening after the report";
}

TEST(Conditions, TaskPointersCarryTheLabelOfTheChosenLanguage) {
  TestWorld w;
  registerLessonTestTypes(w->registry());
  auto& ui = w->addService(std::make_unique<NullUiPort>());
  // The template is added before the scene is loaded, because the presenter in that scene names it
  // as its pointer prefab.
  w->assets().addTemplate("Pointer", {{"name", "Pointer"}});
  auto err = w->loadSceneJson(
      {{"nodes",
        {{{"id", "m"}, {"name", "Managers"}, {"tag", "Important"}, {"components", {{{"type", "MainSettings"}}}}},
         {{"id", "dm"}, {"name", "Presenter"},
          {"components", {{{"type", "DialogueManager"}, {"QuestPointerPrefab", "template:Pointer"}, {"PointerScale", 1}}}}},
         {{"id", "a"}, {"name", "A"}},
         {{"id", "b"}, {"name", "B"}},
         {{"id", "s"}, {"name", "Step"},
          {"components", {{{"type", "TakeObjectCondition"}, {"dialogueManager", "#dm"}, {"GameObjectOfInterest", {"#a", "#b"}},
                           {"Aufforderungstext", "Label"}, {"alternativAufforderung", {"Click here", "Klick hier"}}}}}}}}},
      "pointers");
  ASSERT_FALSE(err) << err->message();
  w.step();
  auto* cond = w->find("Step")->getComponent<Condition>();
  auto* dm = w->find("Presenter")->getComponent<DialogueManager>();
  // The callback may be empty, even for the MissionAccomplished() call further down. The
  // presenter's task view is passed in because the pointer prefab and its scale are set on the
  // presenter.
  cond->Init({}, dm->taskView());
  // One pointer for each object of interest, in the same order: the first hangs under A, the
  // second under B.
  ASSERT_EQ(cond->pointers().size(), 2u);
  Node* p = cond->pointers()[0].get();
  EXPECT_EQ(p->parent(), w->find("A"));
  // The texts are listed with English first and German second. The scene sets no language, and the
  // German text is the one expected.
  EXPECT_EQ(ui.find(*p)->label, "Klick hier");
  // lossyScale() is the scale in the world, with that of the parents included. A PointerScale of 1
  // gives 0.03 here.
  EXPECT_NEAR(p->lossyScale().x, 0.03f, 1e-6);
  auto* ms = w->find("Managers")->getComponent<MainSettings>();
  // The changed language takes effect with the next Init(), which builds the pointers anew.
  ms->languageChoice = Language::English;
  cond->Init({}, dm->taskView());
  ASSERT_EQ(cond->pointers().size(), 2u) << "a restart replaces the pointers";
  EXPECT_EQ(ui.find(*cond->pointers()[1].get())->label, "Click here");
  // With a single entry there is nothing in the German place, so the label must fall back to
  // Aufforderungstext and not read past the end.
  cond->alternativAufforderung = {"only English"};
  ms->languageChoice = Language::German;
  EXPECT_EQ(cond->pointerLabel(), "Label") << "no text for the language: the plain label";
  cond->MissionAccomplished(true);
  EXPECT_TRUE(cond->pointers().empty());
  // The condition's list is empty right after the report, but the nodes are checked a step later.
  // No children under A also means that the pointer from before the restart is gone.
  w.step();
  EXPECT_EQ(w->find("A")->childCount(), 0u) << "pointers destroyed";
}

TEST(Conditions, SocketManagerWaitsForItsTargetOnly) {
  TestWorld w;
  registerLessonTestTypes(w->registry());
  Node* socketNode = w->createNode("Socket");
  auto* socket = socketNode->addComponent<XRSocketInteractor>();
  Node* target = w->createNode("Target");
  auto* targetGrab = target->addComponent<XRGrabInteractable>();
  // Sits on the same node as the real grab interactable, since StopSocket() has to act on both: it
  // clears this flag and disables the other component.
  auto* flag = target->addComponent<FakeGrab>();
  Node* other = w->createNode("Other");
  auto* otherGrab = other->addComponent<XRGrabInteractable>();
  auto* sm = socketNode->addComponent<SocketManager>();
  sm->xRSocketInteractor = socket->refAs<XRSocketInteractor>();
  sm->TargetObject = target->ref();
  int filled = 0;
  sm->OnFilled.addListener([&] { ++filled; });
  w.step();
  sm->StartListening();
  EXPECT_TRUE(w.log().contains("Start listening"));
  // Raises the socket's own event by hand, so no object has to be moved into the socket.
  auto put = [&](XRGrabInteractable* g) {
    socket->selectEntered.invoke(InteractionEvent{socket->refAs<XRBaseInteractor>(), g->refAs<XRBaseInteractable>()});
  };
  // The wrong object comes first: it must neither fill the socket nor end the listening, or the
  // target that follows would go unnoticed.
  put(otherGrab);
  EXPECT_FALSE(sm->filled);
  EXPECT_EQ(filled, 0);
  put(targetGrab);
  put(targetGrab);
  EXPECT_TRUE(sm->filled);
  EXPECT_EQ(filled, 1) << "stopped listening once filled";
  // Any layer other than 0 will do here, so that the reset made by StopSocket() can be seen.
  target->setLayer(9);
  sm->StopSocket();
  EXPECT_EQ(target->layer(), 0);
  EXPECT_FALSE(flag->selectable);
  EXPECT_FALSE(targetGrab->enabled());
  EXPECT_FALSE(socket->enabled());
}

}  // namespace
}  // namespace fp::test
