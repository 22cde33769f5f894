// Helpers for the tool-host tests: two hands with their controllers, controller models
// and tool hosts under an XR rig, the rig manager and object manager on the managers
// node, the real XR action asset fed by the simulated device, and test tools that count
// what their host asks of them.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "aids/register_aid_types.h"
#include "course/register_course_types.h"
#include "frame/global_variables.h"
#include "frame/register_frame_types.h"
#include "frame/register_rig_types.h"
#include "objects/object_manager.h"
#include "objects/register_object_types.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/input/input_service.h"
#include "platform/input/player_input.h"
#include "platform/physics/physics.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_service.h"
#include "platform/render/render_types.h"
#include "platform/ui/register_ui_types.h"
#include "platform/xr/render_mesh_source.h"
#include "platform/xr/xr_controller.h"
#include "platform/xr/xr_types.h"
#include "tests/support/test_world.h"
#include "tools/digital_tool.h"
#include "tools/register_tool_types.h"
#include "tools/tool_handler.h"
#include "ui/register_course_ui_types.h"

namespace fp::test {

// A tool that counts every call of its host.
struct CountingTool : DigitalTool {
  // The counters hold numbers of calls, whatever the base class then does with them. A second call
  // that has no effect still shows up as a 2.
  int inits = 0, offHandValues = 0, deletes = 0, uses = 0, stops = 0;
  ToolHandler* initHost = nullptr;
  void InitTool(Node* parent, ToolHandler* host) override {
    ++inits;
    // Remembering the host shows which hand a tool was set up for: a companion must get the host
    // it sits under, not the one that lent it.
    initHost = host;
    DigitalTool::InitTool(parent, host);
  }
  // Counted without forwarding to the base class, unlike InitTool, DeleteTool and UseTool.
  void SetOffHandValues() override { ++offHandValues; }
  // The count is raised before forwarding, so it is already right when the base class sets off
  // further removals.
  void DeleteTool() override {
    ++deletes;
    DigitalTool::DeleteTool();
  }
  void UseTool() override {
    ++uses;
    DigitalTool::UseTool();
  }
  // The base method is not called, so whatever a test finds in the log about a stop does not come
  // from DigitalTool::StopUsingTool.
  void StopUsingTool() override { ++stops; }
};

// A sound source that remembers what it played.
struct FakeAudio : Component, OneShotAudio {
  std::vector<std::string> played;
  // Nothing is played; the clip's name is kept in call order, so a test can check both how often
  // and what. "audio:click.wav" in a template arrives here as "click.wav".
  void PlayOneShot(const AssetRef& clip) override { played.push_back(clip.name); }
};

// Scenes and templates name their components by string, so this has to run before the scene is
// loaded.
inline void registerToolTestTypes(Registry& r) {
  registerCourseTypes(r);
  registerRenderTypes(r);
  registerPhysicsTypes(r);
  registerUiTypes(r);
  registerInputTypes(r);
  registerXrTypes(r);
  registerFrameTypes(r);
  registerCourseUiTypes(r);
  registerRigTypes(r);
  registerObjectTypes(r);
  registerAidTypes(r);
  registerToolTypes(r);
  // CountingTool is registered with DigitalTool as its base, the type through which the hosts hold
  // it.
  r.add<CountingTool, DigitalTool>("CountingTool");
  r.add<FakeAudio>("FakeAudio");
}

// Resets the process-wide values around each test; the rigs run in headset mode.
struct HeadsetGlobals {
  // The reset comes first, so that values left by an earlier test are gone before the device type
  // is set.
  HeadsetGlobals() {
    GlobalVariables::reset();
    GlobalVariables::deviceType = MyDeviceType::XR;
  }
  ~HeadsetGlobals() { GlobalVariables::reset(); }
};

// A complete scene for one test: services, templates, managers and two hands, loaded from JSON and
// advanced by one frame. Tests drive it through the simulated device and read the results from
// hosts, models and log.
struct ToolsWorld {
  // This must stay the first member. Members are built in order and destroyed in reverse, so the
  // headset mode is set before the world exists and reset after it has gone.
  HeadsetGlobals globals;
  TestWorld tw;
  // Not owned: the world holds the service, and this pointer is set in the constructor.
  InputService* input = nullptr;

  // `leftHost` is merged into the left tool host's settings; `extraNodes` join the scene;
  // `objectManager` is merged into the object manager's settings.
  explicit ToolsWorld(nlohmann::json leftHost = nlohmann::json::object(), nlohmann::json extraNodes = nlohmann::json::array(),
                      nlohmann::json objectManager = nlohmann::json::object()) {
    registerToolTestTypes(tw->registry());
    tw->addService(std::make_unique<RenderService>(tw.world(), std::make_unique<NullRenderer>(320, 240)));
    tw->addService(std::make_unique<Physics>(tw.world())).setMeshSource(renderMeshSource());
    input = &tw->addService(std::make_unique<InputService>(tw.world()));
    input->connectXr(InputService::XrSource::Simulated);
    // The templates have to exist before the scene is loaded, because the left host's debugTool
    // names one of them.
    addTemplates();
    // Each host also knows the model of the opposite hand, which it needs when its tool brings a
    // companion. The sound source and the debug tool are given to the left host alone.
    nlohmann::json left = {{"type", "ToolHandler"},
                           {"hand", 0},
                           {"xRBaseController", "#left/XRController"},
                           {"ControllerModelParent", "#leftModel"},
                           {"offHandControllerModelParent", "#rightModel"},
                           {"toolAudioSource", "#managers/FakeAudio"},
                           {"debugTool", "template:ToolA"}};
    // A given key replaces the whole default value, and a new key is added. A null counts as a
    // value too: {"debugTool": null} takes the default tool away.
    for (auto& [k, v] : leftHost.items()) left[k] = v;
    nlohmann::json manager = {{"type", "ObjectManager"}};
    for (auto& [k, v] : objectManager.items()) manager[k] = v;
    nlohmann::json right = {{"type", "ToolHandler"},
                            {"hand", 1},
                            {"xRBaseController", "#right/XRController"},
                            {"ControllerModelParent", "#rightModel"},
                            {"offHandControllerModelParent", "#leftModel"}};
    // References are written as "#id" for a node and "#id/Type" for a component on it. The ids of
    // hosts and models are built in hand(), so a change there has to be followed here.
    nlohmann::json nodes = {
        {{"id", "managers"}, {"name", "Managers"}, {"tag", "Important"},
         {"components",
          {{{"type", "MainSettings"}},
           manager,
           {{"type", "FakeAudio"}},
           {{"type", "RigManager"},
            {"XRRig", "#rig"},
            {"LeftHandControllerTransform", "#left"},
            {"RightHandControllerTransform", "#right"},
            {"LeftHandToolHandler", "#leftHost/ToolHandler"},
            {"RightHandToolHandler", "#rightHost/ToolHandler"},
            {"LeftHandController", "#left/XRController"},
            {"RightHandController", "#right/XRController"}}}}},
        {{"id", "rig"}, {"name", "XR Origin"},
         {"children",
          {hand("left", "LeftHand", "Left", "XRI LeftHand", left),
           hand("right", "RightHand", "Right", "XRI RightHand", right)}}}};
    // Extra nodes join at the top level, beside the managers and the rig, so tests can find them
    // by their plain name.
    for (auto& n : extraNodes) nodes.push_back(n);
    auto err = tw->loadSceneJson({{"name", "tools-test"}, {"nodes", nodes}}, "tools-test");
    EXPECT_FALSE(err) << err->message();
    // One frame runs here, so a test starts with a scene that has already been stepped.
    tw.step();
  }

  // The ids and names of the children are derived: id "left" and name "LeftHand" give "leftModel",
  // "leftHost" and the path "LeftHand/LeftHand Tools" used by left(). Model and host are siblings,
  // so hiding the model does not switch off the tools, and the model is not counted among the
  // host's children.
  static nlohmann::json hand(const std::string& id, const std::string& name, const std::string& tag,
                             const std::string& map, const nlohmann::json& host) {
    return {{"id", id}, {"name", name}, {"tag", tag},
            {"components", {{{"type", "XRController"}, {"actionAsset", "input:MyXRI Input Actions"}, {"actionMap", map}, {"model", "#" + id + "Model"}}}},
            {"children",
             {{{"id", id + "Model"}, {"name", name + " Model"}},
              {{"id", id + "Host"}, {"name", name + " Tools"}, {"components", {host}}}}}};
  }

  void addTemplates() {
    auto& a = tw->assets();
    a.addTemplate("ToolA", {{"name", "ToolA"}, {"components", {{{"type", "CountingTool"}, {"toolName", "A"}}}}});
    a.addTemplate("HidingTool", {{"name", "HidingTool"},
                                 {"components", {{{"type", "CountingTool"}, {"hideControllerOnUse", true}}}}});
    a.addTemplate("Companion", {{"name", "Companion"},
                                {"components", {{{"type", "CountingTool"}, {"hideControllerOnUse", true}}}}});
    // Both halves of the pair hide the controller, so a test can tell from each model whether its
    // own hand was handled.
    a.addTemplate("Paired", {{"name", "Paired"},
                             {"components",
                              {{{"type", "CountingTool"}, {"hideControllerOnUse", true}},
                               {{"type", "AddOffhandTool"}, {"offhandDigitalToolPrefab", "template:Companion"}}}}});
    // It has no components, for the tests of templates that cannot serve as a tool.
    a.addTemplate("NoTool", {{"name", "NoTool"}});
    a.addTemplate("SoundTool", {{"name", "SoundTool"},
                                {"components", {{{"type", "CountingTool"}, {"audioClipOnUse", "audio:click.wav"}}}}});
  }

  // An EXPECT is used because a fatal assertion cannot stand in a function that returns a value. A
  // misspelt name fails the test but still returns, so later failures may just follow from it.
  TemplateRef tmpl(const std::string& name) {
    std::string err;
    auto t = tw->assets().templateFile(name, &err);
    EXPECT_TRUE(t) << err;
    return t;
  }

  // The lookup is made afresh on each call and dereferenced unchecked. Once a test has destroyed
  // the host or its node, this accessor must not be used; take what is needed beforehand.
  ToolHandler& left() { return *tw->find("XR Origin/LeftHand/LeftHand Tools")->getComponent<ToolHandler>(); }
  ToolHandler& right() { return *tw->find("XR Origin/RightHand/RightHand Tools")->getComponent<ToolHandler>(); }
  Node* leftModel() { return tw->find("XR Origin/LeftHand/LeftHand Model"); }
  Node* rightModel() { return tw->find("XR Origin/RightHand/RightHand Model"); }
  XRController& leftController() { return *tw->find("XR Origin/LeftHand")->getComponent<XRController>(); }
  XRController& rightController() { return *tw->find("XR Origin/RightHand")->getComponent<XRController>(); }
  ObjectManager& objects() { return *tw->find("Managers")->getComponent<ObjectManager>(); }
  FakeAudio& audio() { return *tw->find("Managers")->getComponent<FakeAudio>(); }

  // Gives null both for an empty hand and for a tool that is not a CountingTool.
  static CountingTool* counting(ToolHandler& h) { return dynamic_cast<CountingTool*>(h.heldTool()); }

  // A press or release of a control of the simulated controller, delivered by a frame.
  void press(XrHand h, XrControl c) {
    input->simulated().press(h, c, true);
    tw.step();
  }
  void release(XrHand h, XrControl c) {
    input->simulated().press(h, c, false);
    tw.step();
  }
  // Press and release fall in separate frames, so the input is seen going down and up again.
  void click(XrHand h, XrControl c) {
    press(h, c);
    release(h, c);
  }
  // Keeps a component readable after it is destroyed (its counts are checked then).
  static std::shared_ptr<Component> keep(Component* c) { return c ? c->shared_from_this() : nullptr; }
  void tapKey(Key k) {
    input->simulated().key(k, true);
    tw.step();
    input->simulated().key(k, false);
    tw.step();
  }
  size_t warnings(const std::string& text) { return tw.warnings(text); }
  static size_t liveChildren(Node* n) { return TestWorld::liveChildren(n); }
};

}  // namespace fp::test
