// Helpers for the scene-object tests: a world with the renderer (null), physics, the
// settings store and the object manager on a managers node, the real templates from
// content/templates, and small stand-ins for the object menu, the gizmo and the hands.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "aids/register_aid_types.h"
#include "course/register_course_types.h"
#include "frame/main_settings.h"
#include "frame/register_frame_types.h"
#include "frame/register_rig_types.h"
#include "objects/object_links.h"
#include "objects/object_manager.h"
#include "objects/register_object_types.h"
#include "objects/view_options.h"
#include "objects/xr_my_grab_interactable.h"
#include "platform/audio/audio_source.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/input/input_service.h"
#include "platform/input/player_input.h"
#include "platform/physics/physics.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_service.h"
#include "platform/render/render_types.h"
#include "platform/ui/register_ui_types.h"
#include "platform/xr/interactor.h"
#include "platform/xr/render_mesh_source.h"
#include "platform/xr/xr_types.h"
#include "tests/support/test_world.h"
#include "tools/register_tool_types.h"
#include "ui/register_course_ui_types.h"
#include "webstore/register_webstore_types.h"
#include "lessons/register_lesson_types.h"
#include "lexicon/register_lexicon_types.h"
#include "input/register_input_types.h"

namespace fp::test {

// The object menu: counts its Init calls.
struct FakeObjectMenu : Component, ObjectMenuInit {
  // A count rather than a flag, so a test can tell a second Init on the same object from a single
  // one.
  int inits = 0;
  Node* object = nullptr;
  Vec3 position{0};
  void Init(Node* o, const Vec3& p, const Quat&) override {
    ++inits;
    object = o;
    position = p;
  }
};

// Stores what the manager sets and does nothing with it. The dragging flag starts as true, so a
// test can see that the manager switched it off. The target is a plain pointer that doesn't keep
// its node alive.
struct FakeGizmo : Component, GizmoControl {
  bool dragging = true;
  Node* target = nullptr;
  void SetInDraggingMode(bool d) override { dragging = d; }
  Node* ObjectToModify() const override { return target; }
  void SetObjectToModify(Node* o) override { target = o; }
};

// What a hand's ray reports to the object manager, as the test sets it.
struct FakeHand : Component, InteractorQuery {
  bool hovers = false;
  bool overUi = false;
  bool hoversInteractable() const override { return hovers; }
  bool isOverUi() const override { return overUi; }
};

// The order matters. The manager gets its prefabs in this order, and the positions match the kind
// numbers in saved scenes: Box is 1, Cylinder is 3, Line3D is 7 and the last, Bunny, is 12. A new
// kind inserted in the middle would shift the ones after it.
inline const std::vector<std::string>& kindTemplates() {
  static const std::vector<std::string> names = {"Sphere", "Box",        "Ramp",     "Cylinder", "Karrot",
                                                 "Kegel",  "Pyramid",    "Line3D",   "Camera",   "SphereTree",
                                                 "ConeTree", "Fox",      "Bunny"};
  return names;
}

// Builds the world in a fixed order: component types, services, the menu template, then the scene.
// The service pointers are borrowed; the world owns the services, so they are valid as long as tw
// is.
struct ObjectsWorld {
  TestWorld tw;
  RenderService* render = nullptr;
  Physics* physics = nullptr;
  InputService* input = nullptr;

  // `managerSettings` is merged into the ObjectManager's settings; `extraNodes` are added
  // to the scene.
  explicit ObjectsWorld(nlohmann::json managerSettings = nlohmann::json::object(),
                        nlohmann::json extraNodes = nlohmann::json::array(), bool load = true) {
    // The types must be registered before the scene loads, because the scene names its components
    // by text, such as "FakeGizmo".
    auto& r = tw->registry();
    registerCourseTypes(r);
    registerRenderTypes(r);
    registerAudioTypes(r);  // the rigs carry sound sources
    registerPhysicsTypes(r);
    registerUiTypes(r);
    registerInputTypes(r);
    registerFrameTypes(r);
    registerCourseUiTypes(r);
    registerRigTypes(r);
    registerXrTypes(r);
    registerObjectTypes(r);
    registerAidTypes(r);
    registerToolTypes(r);  // the demo scene's tool hosts
    registerWebstoreTypes(r);  // the scene's windows
    registerLessonTypes(r);    // the lexicon window's presenter
    registerLexiconTypes(r);
    registerCourseInputTypes(r);  // the headset rig's locomotion
    r.add<FakeObjectMenu>("FakeObjectMenu");
    r.add<FakeGizmo>("FakeGizmo");
    r.add<FakeHand>("FakeHand");
    // The null renderer stands in for a window, so the tests run without a display while cameras
    // can still turn world points into screen points.
    render = &tw->addService(std::make_unique<RenderService>(tw.world(), std::make_unique<NullRenderer>(320, 240)));
    physics = &tw->addService(std::make_unique<Physics>(tw.world()));
    input = &tw->addService(std::make_unique<InputService>(tw.world()));
    physics->setMeshSource(renderMeshSource());
    // Built in memory rather than read from content/templates. It has to exist before the scene
    // loads, since the manager's default objectMenuPrefab names it.
    tw->assets().addTemplate("TestMenu", {{"name", "ObjectMenu"}, {"components", {{{"type", "FakeObjectMenu"}}}}});
    // With load set to false a test can prepare more, such as its own templates, and then call
    // loadScene itself.
    if (load) loadScene(std::move(managerSettings), std::move(extraNodes));
  }

  static nlohmann::json prefabList() {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& n : kindTemplates()) list.push_back("template:" + n);
    return list;
  }

  void loadScene(nlohmann::json managerSettings, nlohmann::json extraNodes) {
    // The default wiring of the manager. "#id" refers to a node of the scene below by its id,
    // "#id/Type" to a component on that node, and "template:Name" to a template.
    nlohmann::json om = {{"type", "ObjectManager"},
                         {"PrefabFiles", prefabList()},
                         {"FluchtpunktPrefab", "template:Fluchtpunkt"},
                         {"objectMenuPrefab", "template:TestMenu"},
                         {"spawnedObjectsParent", "#objects"},
                         {"XRRig", "#rig"},
                         {"FadeScreen", "#fade"},
                         {"canvasGroup", "#fade/CanvasGroup"},
                         {"objectModifier", "#gizmo/FakeGizmo"},
                         {"LeftHandInteractor", "#left/FakeHand"},
                         {"RightHandInteractor", "#right/FakeHand"}};
    // Replaces whole entries by key and leaves the rest. For example, {"objectModifier":
    // "#realGizmo/ObjectModifier"} takes the place of "#gizmo/FakeGizmo", while the hands keep
    // their fakes. A list given here replaces the default list; the two aren't joined.
    for (auto& [k, v] : managerSettings.items()) om[k] = v;
    nlohmann::json nodes = {
        {{"id", "managers"}, {"name", "Managers"}, {"tag", "Important"},
         {"components", {{{"type", "MainSettings"}}, om}}},
        {{"id", "objects"}, {"name", "Objects"}},
        {{"id", "rig"}, {"name", "XR Rig"}, {"position", {0, 0, -3}}},
        {{"id", "left"}, {"name", "LeftHand"}, {"tag", "Left"}, {"components", {{{"type", "FakeHand"}}, {{"type", "XRBaseInteractor"}}}}},
        {{"id", "right"}, {"name", "RightHand"}, {"tag", "Right"}, {"components", {{{"type", "FakeHand"}}, {{"type", "XRBaseInteractor"}}}}},
        {{"id", "gizmo"}, {"name", "Gizmo"}, {"components", {{{"type", "FakeGizmo"}}}}},
        {{"id", "cam"}, {"name", "Main Camera"}, {"tag", "MainCamera"}, {"position", {0, 1, -10}},
         {"components", {{{"type", "Camera"}, {"farClipPlane", 5000}}}}},
        {{"id", "fade"}, {"name", "FadeScreen"}, {"active", false}, {"components", {{{"type", "CanvasGroup"}, {"alpha", 0}}}}}};
    for (auto& n : extraNodes) nodes.push_back(n);
    auto err = tw->loadSceneJson({{"name", "objects-test"}, {"nodes", nodes}}, "objects-test");
    // ASSERT returns from the function it stands in and needs one without a result, which a
    // constructor can't offer. That is why loading is a function of its own. After a failure the
    // frame below doesn't run.
    ASSERT_FALSE(err) << err->message();
    // One frame lets the components start, so tests find the manager ready for use.
    tw.step(1);
  }

  World& world() { return tw.world(); }
  ObjectManager& manager() { return *tw->find("Managers")->getComponent<ObjectManager>(); }
  MainSettings& settings() { return *tw->find("Managers")->getComponent<MainSettings>(); }
  Node* fade() { return tw->find("FadeScreen"); }

  // An event as a hand raises it, or as the mouse does (no interactor).
  InteractionEvent handEvent(const char* hand) {
    InteractionEvent e;
    // A filled interactor marks the event as coming from a hand; mouse() leaves it empty.
    e.interactor = tw->find(hand)->getComponent<XRBaseInteractor>()->refAs<XRBaseInteractor>();
    return e;
  }
  static InteractionEvent mouse() { return {}; }

  // A copy of a kind's template at a pose, registered when it starts (next frame).
  Node* place(const std::string& kind, const Vec3& pos, const Vec3& euler = {0, 0, 0}, const Vec3& scale = {1, 1, 1}) {
    std::string err;
    auto t = tw->assets().templateFile(kind, &err);
    EXPECT_TRUE(t) << err;
    // EXPECT only notes the failure and goes on, so a missing template has to be stopped here
    // before it is dereferenced.
    if (!t) return nullptr;
    Node* n = tw->instantiate(*t, pos, quatFromEuler(euler));
    // Instantiating takes only a position and a rotation. The scale is set before the first frame,
    // so it is in place when the object starts.
    n->setLocalScale(scale);
    return n;
  }
  Node* placeNow(const std::string& kind, const Vec3& pos, const Vec3& euler = {0, 0, 0}, const Vec3& scale = {1, 1, 1}) {
    // The frame also runs physics, so an object that is free to fall may already be slightly below
    // the given position when this returns.
    Node* n = place(kind, pos, euler, scale);
    tw.step(1);
    return n;
  }
  // The node must carry the component, as the result is dereferenced without a check. The same
  // holds for grab below.
  static ViewOptions& view(Node* n) { return *n->getComponent<ViewOptions>(); }
  static XRMyGrabInteractable& grab(Node* n) { return *n->getComponent<XRMyGrabInteractable>(); }
  // The solid's own material.
  static MaterialRef solidMat(Node* n) { return view(n).solidMaterial(); }
};

}  // namespace fp::test
