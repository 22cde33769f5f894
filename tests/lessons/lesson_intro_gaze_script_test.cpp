// The first lesson's gaze point and script: looking at the far tree during the step that
// asks for it ends its wait early, and the exported script of the lesson, written to the
// data folder when there is no system clipboard, matches the checked-in one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "aids/register_aid_types.h"
#include "characters/register_animation_types.h"
#include "characters/register_character_types.h"
#include "frame/global_variables.h"
#include "frame/launch_options.h"
#include "frame/register_rig_types.h"
#include "frame/rig_manager.h"
#include "input/register_input_types.h"
#include "lessons/all_dialogues.h"
#include "lessons/condition.h"
#include "lessons/dialogue_manager.h"
#include "lessons/export_dialog_script.h"
#include "lessons/point_of_interest.h"
#include "lexicon/register_lexicon_types.h"
#include "objects/register_object_types.h"
#include "platform/audio/audio_source.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/source_dir.h"
#include "platform/input/input_service.h"
#include "platform/input/player_input.h"
#include "platform/anim/anim_types.h"
#include "platform/nav/register_nav_types.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/render_types.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_system.h"
#include "platform/xr/render_mesh_source.h"
#include "platform/xr/xr_types.h"
#include "tests/lessons/lesson_harness.h"
#include "tools/register_tool_types.h"
#include "ui/register_course_ui_types.h"
#include "webstore/register_webstore_types.h"

namespace fp::test {
namespace {

// Reads in binary mode so that line endings reach the comparison unchanged. A file that can't be
// opened gives an empty string instead of an error.
std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Both tests call load first; until then the component pointers below are null.
class LessonIntroGaze : public ::testing::Test {
 protected:
  // The device settings are static and would carry over into the next test in this process, so
  // they are reset here.
  ~LessonIntroGaze() override {
    GlobalVariables::reset();
    std::filesystem::remove_all(dataDir);
  }
  // Order matters: the device mode and the component types must be in place before the scene is
  // built from its file, and so must the services. It returns void because gtest's ASSERT macros
  // need that.
  void load(MyDeviceType mode) {
    GlobalVariables::deviceType = mode;
    GlobalVariables::isXR = mode == MyDeviceType::XR;
    Registry& r = tw->registry();
    registerRenderTypes(r);
    registerAudioTypes(r);  // the rigs carry sound sources
    registerUiTypes(r);
    registerInputTypes(r);
    registerLessonTestTypes(r);
    registerCourseUiTypes(r);
    registerRigTypes(r);
    registerPhysicsTypes(r);
    registerNavTypes(r);  // the avenue's walkable ground
    registerAnimTypes(r);  // the fox who speaks the lesson
    registerAnimationCharacterTypes(r);
    registerCharacterTypes(r);
    registerXrTypes(r);
    registerObjectTypes(r);
    registerAidTypes(r);
    registerToolTypes(r);
    registerWebstoreTypes(r);
    registerCourseInputTypes(r);
    registerLexiconTypes(r);
    tw->addService(std::make_unique<Physics>(tw.world())).setMeshSource(renderMeshSource());
    // The world owns the options; this reference fills them in before the scene loads.
    auto& launch = tw->addService(std::make_unique<LaunchOptions>());
    launch.language = Language::English;
    // The process id keeps test processes running at the same time out of each other's folder.
    dataDir = std::filesystem::temp_directory_path() / ("fp_script_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dataDir);
    launch.dataDir = dataDir;
    tw->addService(std::make_unique<InputService>(tw.world()));
    installUi(tw.world(), {});
    auto err = tw->loadScene(tw->scenePath("lesson_intro"));
    ASSERT_FALSE(err) << err->message();
    tw.step();
    lesson = tw->find("Lesson_Intro")->getComponent<AllDialogues>();
    dm = tw->find("Presenter")->getComponent<DialogueManager>();
    gaze = tw->find("FarTreeGaze")->getComponent<PointOfInterest>();
  }
  // Runs the lesson on to step `index`, advancing each line once it is typed.
  void advanceTo(int index) {
    // Advances by calling the manager directly, without a pointer click, but only when the proceed
    // button would take one. The frame cap ends the loop if a step stays blocked.
    for (int f = 0; f < 3000 && lesson->Index < index; ++f) {
      tw.step();
      if (!dm->typingAnimationActive() && !dm->fading() && dm->proceedInteractable()) dm->DisplayNextSentence();
    }
    // Fails both when the cap was reached and when the lesson ran past the wanted step.
    ASSERT_EQ(lesson->Index, index);
  }

  // Owns the scene; the raw pointers below point into it and are valid only as long as it lives.
  TestWorld tw;
  std::filesystem::path dataDir;
  AllDialogues* lesson = nullptr;
  DialogueManager* dm = nullptr;
  PointOfInterest* gaze = nullptr;
};

TEST_F(LessonIntroGaze, LookingAtTheFarTreeEndsTheWaitEarly) {
  load(MyDeviceType::Desktop);
  EXPECT_FALSE(gaze->checkForViewing) << "only the row-of-trees step counts the gaze";
  advanceTo(1);
  EXPECT_TRUE(gaze->checkForViewing);
  // Steps count from zero, so this is the second step's wait.
  Condition* wait = lesson->dialogue[1]->condition.get();
  ASSERT_NE(wait, nullptr);
  const double started = tw->time();
  RigManager* rig = tw->findWithTag("Important", true)->getComponent<RigManager>();
  Node* eye = rig->activeCamera.get()->node();
  // Half a second with the camera left as it was shows that the condition doesn't finish at once
  // by itself. This time counts towards the limit checked below.
  tw.runFor(0.5);
  EXPECT_FALSE(wait->isDone) << "not looked at yet";
  // Target minus eye gives the viewing direction.
  eye->setRotation(lookRotation(gaze->node()->position() - eye->position()));
  // At 0.02 seconds a frame, 150 frames are 3 seconds, 3.5 with the half second before. The plain
  // wait could also finish in that time, so isDone alone doesn't prove that the gaze worked.
  for (int f = 0; f < 150 && !wait->isDone; ++f) tw.step();
  EXPECT_TRUE(wait->isDone);
  // This is the check that tells the two apart: without the gaze the wait would take about 3
  // seconds.
  EXPECT_LT(tw->time() - started, 2.6) << "the gaze ended the three-second wait early";
  EXPECT_TRUE(tw.log().contains("Change POI"));
}

TEST_F(LessonIntroGaze, ExportedScriptMatchesTheCheckedInOne) {
  load(MyDeviceType::XR);
  Node* holder = tw->find("Lesson_Intro");
  auto* exporter = holder->addComponent<ExportDialogScript>();
  // The component is added at run time, not read from the scene, so its lesson reference is set by
  // hand.
  exporter->allDialogues = lesson->refAs<AllDialogues>();
  exporter->CopyDialogToClipboard();
  const auto file = ExportDialogScript::scriptFile(dataDir, "Lesson_Intro");
  // Stops here if there is no file, since readAll would only return an empty string.
  ASSERT_TRUE(std::filesystem::exists(file)) << "headless: the script goes to the data folder";
  EXPECT_TRUE(tw.log().contains(file.string())) << "and the log names the file";
  // The English script, matching the language set in load. The comparison is byte for byte, so a
  // change to the lesson's English lines or to the export format needs this file updated too.
  const std::string expected = readAll(sourceDir() / "tests" / "lessons" / "data" / "lesson_intro_script_en.txt");
  EXPECT_EQ(readAll(file), expected);
  EXPECT_EQ(tw->service<UiEventSystem>()->clipboard().text(), expected) << "pasting inside the program still works";
}

}  // namespace
}  // namespace fp::test
