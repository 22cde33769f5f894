// The input service in a world: the frame's input phase, scripts, the XR sources and the
// player-input component.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/core/registry.h"
#include "platform/input/input_service.h"
#include "platform/input/player_input.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

using nlohmann::json;

// Records what reaches it, as a scene component would.
class Listener : public Component {
 public:
  // One entry for each notification, as "action:phase", so a test can compare names, phases and
  // their order in one go.
  std::vector<std::string> seen;
  std::vector<int> slots;
  int pokes = 0;
  // The three handlers differ in what they accept: the notification itself, a fixed argument from
  // the scene, or nothing. The once-per-press test relies on that difference.
  void OnAction(InputCallbackContext c) {
    seen.push_back(std::string(c.action ? c.action->name() : "?") + ":" + std::string(actionPhaseName(c.phase)));
  }
  void Save(int slot) { slots.push_back(slot); }
  void Poke() { ++pokes; }
};

// Each test gets a fresh world with its own input service. Ownership of the service moves into the
// world, so input is a borrowed pointer that must not be used after tw is gone.
struct ServiceFixture : ::testing::Test {
  TestWorld tw;
  InputService* input = nullptr;
  ServiceFixture() {
    input = &tw->addService(std::make_unique<InputService>(tw.world()));
    registerInputTypes(tw->registry());
    // These strings are what the scene JSON below uses for "type" and "op"; renaming one here
    // means renaming it there.
    tw->registry().add<Listener>("Listener").op("OnAction", &Listener::OnAction).op("Save", &Listener::Save).op(
        "Poke", &Listener::Poke);
  }
};

TEST_F(ServiceFixture, DeliversNotificationsInTheInputPhase) {
  auto asset = input->system().sharedAsset("MyXRI Input Actions");
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset, input->system().sharedAsset("MyXRI Input Actions"));  // one shared instance
  InputAction* inv = asset->findAction("Desktop", "Inventory");
  inv->enable();
  int started = 0;
  auto s = inv->onStarted([&](const InputCallbackContext& c) {
    ++started;
    EXPECT_DOUBLE_EQ(c.time, tw->time());
  });
  input->simulated().key(Key::X, true);
  // Simulated input only waits at this point. Callbacks run inside step, so none may have fired
  // yet.
  EXPECT_EQ(started, 0);
  tw.step();
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(inv->wasPerformedThisFrame());
  // X is still held, but a frame without a new press must clear the per-frame flag.
  tw.step();
  EXPECT_FALSE(inv->wasPerformedThisFrame());
}

TEST_F(ServiceFixture, PlaysAScriptAgainstWorldTime) {
  // The release and the dump share the time 0.1 and keep their written order. The quit at 0.6 ends
  // the loop further down.
  auto parsed = parseInputScript(
      "at 0 key down X\n"
      "at 0.1 key up X\n"
      "at 0.1 dump state.json\n"
      "at 0.5 xr left press menu\n"
      "at 0.6 quit\n");
  ASSERT_TRUE(parsed.ok());
  std::vector<std::string> app;
  // The callback gets the commands that the application has to carry out, such as dump and quit.
  // The key and XR commands show their effect through the actions instead.
  input->playScript(std::move(*parsed.script), [&](const ScriptCommand& c) {
    if (std::holds_alternative<script::Dump>(c.action)) app.push_back("dump@" + std::to_string(c.line));
    if (std::holds_alternative<script::Quit>(c.action)) tw->requestQuit();
  });
  auto asset = input->system().sharedAsset("MyXRI Input Actions");
  asset->findActionMap("Desktop")->enable();
  asset->findAction("XRI LeftHand", "Help")->enable();
  std::vector<std::string> seen;
  auto s1 = asset->findAction("Desktop", "Inventory")->onAny([&](const InputCallbackContext& c) {
    seen.push_back("inv:" + std::string(actionPhaseName(c.phase)));
  });
  auto s2 = asset->findAction("XRI LeftHand", "Help")->onStarted([&](const InputCallbackContext&) { seen.push_back("help"); });
  // The command at 0 is due in the very first frame, and one press gives both started and
  // performed.
  tw.step();
  EXPECT_EQ(seen, (std::vector<std::string>{"inv:started", "inv:performed"}));
  int frames = 1;
  // At 0.05 seconds a frame, the quit comes due after about 12 more steps. The limit of 100 keeps
  // the test from hanging if it never does.
  while (!tw->quitRequested() && frames < 100) {
    tw.step(1, 0.05);
    ++frames;
  }
  EXPECT_TRUE(tw->quitRequested());
  EXPECT_EQ(seen, (std::vector<std::string>{"inv:started", "inv:performed", "inv:canceled", "help"}));
  EXPECT_EQ(app, (std::vector<std::string>{"dump@3"}));
  EXPECT_TRUE(input->headsetAvailable() == false);  // a script's XR commands do not make a headset source
  json dump;
  input->dumpState(dump);
  // All five commands count as played, including those handed to the callback.
  EXPECT_EQ(dump["input"]["script"]["played"], 5);
}

TEST_F(ServiceFixture, SimulatedHeadset) {
  EXPECT_TRUE(input->connectXr(InputService::XrSource::Simulated));
  EXPECT_TRUE(input->headsetAvailable());
  // The source is available as soon as it is connected, but the device state is filled in by the
  // frame's step.
  tw.step();
  EXPECT_TRUE(input->system().devices().head.connected);
  EXPECT_TRUE(input->system().devices().controller(XrHand::Right).connected);
  input->connectXr(InputService::XrSource::None);
  // After the source is gone, a step must also reset the connected flag, or the last head state
  // would look live.
  tw.step();
  EXPECT_FALSE(input->headsetAvailable());
  EXPECT_FALSE(input->system().devices().head.connected);
}

TEST_F(ServiceFixture, NoOpenXrRuntimeFallsBackWithOneWarning) {
  // This machine has no OpenXR runtime: the loader answers at once that none is there.
  tw.log().clear();
  // The OpenXR loader reads this variable to find its runtime. Pointing it at a file that does not
  // exist gives the same failure on a machine that has a runtime installed.
  setenv("XR_RUNTIME_JSON", "/nonexistent/openxr_runtime.json", 1);
  EXPECT_FALSE(input->connectXr(InputService::XrSource::OpenXr));
  unsetenv("XR_RUNTIME_JSON");
  EXPECT_FALSE(input->headsetAvailable());
  EXPECT_EQ(input->xrSource(), InputService::XrSource::None);
  size_t warnings = 0;
  for (const auto& l : tw.log().lines()) warnings += l.level == LogLevel::Warning ? 1 : 0;
  EXPECT_EQ(warnings, 1u);
  EXPECT_TRUE(tw.log().contains("OpenXR"));
  tw.step();  // polling without a session is harmless
}

TEST_F(ServiceFixture, SdlEventsBecomeInput) {
  // The size is needed to convert coordinates: SDL counts y from the top and gives finger
  // positions as fractions, while the devices use pixels from the bottom.
  input->setScreenSize(800, 600);
  auto asset = input->system().createAsset("MyInputActions");
  asset->findActionMap("Player")->enable();
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_I;
  input->handleSdlEvent(e);
  // SDL_Event is a union, so it is cleared before each new event type; otherwise bytes of the
  // previous event would be read as fields of the next one.
  e = {};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 100;
  e.motion.y = 50;
  e.motion.xrel = 3;
  e.motion.yrel = 4;
  input->handleSdlEvent(e);
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  input->handleSdlEvent(e);
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;  // a touch that SDL also reports as the mouse
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = SDL_TOUCH_MOUSEID;
  input->handleSdlEvent(e);
  e = {};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 77;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  input->handleSdlEvent(e);
  e = {};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = 2;
  input->handleSdlEvent(e);
  tw.step();
  const auto& d = input->system().devices();
  EXPECT_TRUE(d.keyboard.isDown(Key::I));
  EXPECT_EQ(d.mouse.position, Vec2(100, 550));  // y from the bottom
  // The motion is flipped as well: 4 down in SDL becomes -4.
  EXPECT_EQ(d.mouse.delta, Vec2(3, -4));
  EXPECT_TRUE(d.mouse.isDown(MouseButton::Right));
  // The left press carried SDL's touch mouse id and is ignored, since the finger event already
  // reports the same touch.
  EXPECT_FALSE(d.mouse.isDown(MouseButton::Left));
  // 0.5 of 800 is 400, and 0.25 of 600 is 150 from the top, which is 450 from the bottom. The
  // finger's id 77 does not choose the slot; the first touch takes slot 0.
  EXPECT_EQ(d.touch.slots[0].position, Vec2(400, 450));
  EXPECT_EQ(d.touch.slots[0].phase, TouchPhase::Began);
  EXPECT_EQ(d.mouse.scroll, Vec2(0, 2));
  EXPECT_TRUE(asset->findAction("Player", "Inventory")->inProgress());
  // The device keeps the raw scroll of 2, while the action reads 1, so the value is changed
  // between device and action.
  EXPECT_EQ(asset->findAction("Player", "Zoom")->readVec2(), Vec2(0, 1));
  // Key repeats are not new presses.
  e = {};
  e.type = SDL_KEYUP;
  e.key.keysym.scancode = SDL_SCANCODE_I;
  input->handleSdlEvent(e);
  // The event keeps its scancode from the release above. Because of the repeat flag, this key down
  // must not press the key again.
  e.type = SDL_KEYDOWN;
  e.key.repeat = 1;
  input->handleSdlEvent(e);
  tw.step();
  EXPECT_FALSE(input->system().devices().keyboard.isDown(Key::I));
}

// The mapping goes by physical position, not by the letter a layout prints. SDL places the digit 0
// after 9, so it is checked apart from 5. A keypad key has no counterpart here and gives None.
TEST(SdlInput, ScancodesByPosition) {
  EXPECT_EQ(SdlInput::keyFromScancode(SDL_SCANCODE_W), Key::W);
  EXPECT_EQ(SdlInput::keyFromScancode(SDL_SCANCODE_0), Key::Digit0);
  EXPECT_EQ(SdlInput::keyFromScancode(SDL_SCANCODE_5), Key::Digit5);
  EXPECT_EQ(SdlInput::keyFromScancode(SDL_SCANCODE_F12), Key::F12);
  EXPECT_EQ(SdlInput::keyFromScancode(SDL_SCANCODE_LEFTBRACKET), Key::LeftBracket);
  EXPECT_EQ(SdlInput::keyFromScancode(SDL_SCANCODE_RALT), Key::RightAlt);
  EXPECT_EQ(SdlInput::keyFromScancode(SDL_SCANCODE_KP_5), Key::None);
}

// ---- the player-input component

json playerInputScene(json settings) {
  // The settings come in by value, so adding the type does not touch the caller's object.
  settings["type"] = "PlayerInput";
  // The ids serve references such as "#cam/Listener", while the names Rig and Cam are what the
  // tests pass to find.
  return {{"name", "t"},
          {"nodes",
           {{{"id", "rig"}, {"name", "Rig"}, {"components", {settings}}},
            {{"id", "cam"}, {"name", "Cam"}, {"components", {{{"type", "Listener"}}}}}}}};
}

TEST_F(ServiceFixture, PlayerInputForwardsTheCurrentMap) {
  // Both maps have an Inventory action bound to the same handler, so the number of calls shows
  // which map is active.
  json s = {{"actions", "input:MyInputActions"},
            {"defaultActionMap", "Player"},
            {"actionEvents",
             {{{"action", "Player/Inventory"}, {"event", {{{"target", "#cam/Listener"}, {"op", "OnAction"}}}}},
              {{"action", "PlayerMobile/Inventory"}, {"event", {{{"target", "#cam/Listener"}, {"op", "OnAction"}}}}}}}};
  // The result converts to true when there is an error, hence the ASSERT_FALSE on success.
  ASSERT_FALSE(tw->loadSceneJson(playerInputScene(s), "t"));
  tw.step();
  auto* pi = tw->find("Rig")->getComponent<PlayerInput>();
  auto* l = tw->find("Cam")->getComponent<Listener>();
  ASSERT_TRUE(pi && l);
  EXPECT_EQ(pi->currentActionMapName(), "Player");
  // A tap is a press and a release within one frame, so a single step delivers all three phases.
  input->simulated().tap(Key::I);
  tw.step();
  EXPECT_EQ(l->seen, (std::vector<std::string>{"Inventory:started", "Inventory:performed", "Inventory:canceled"}));
  l->seen.clear();

  pi->SwitchCurrentActionMap("PlayerMobile");
  // Switching disables the old map as well as enabling the new one. With both active, the next tap
  // would give six entries instead of three.
  EXPECT_FALSE(pi->asset()->findActionMap("Player")->enabled());
  EXPECT_TRUE(pi->asset()->findActionMap("PlayerMobile")->enabled());
  input->simulated().tap(Key::I);
  tw.step();
  EXPECT_EQ(l->seen.size(), 3u);  // the mobile map's Inventory, the same key

  // Code can listen too.
  int drags = 0;
  pi->SwitchCurrentActionMap("Player");
  // DragRotate has no entry in the scene's actionEvents, yet its event can be fetched by
  // "Map/Action" and subscribed to.
  auto sub = pi->actionEvent("Player/DragRotate")->subscribe([&](const InputCallbackContext&) { ++drags; });
  input->simulated().mouseButton(MouseButton::Right, true);
  input->simulated().mouseMoveBy({3, 0});
  tw.step();
  EXPECT_EQ(drags, 1);

  // An unknown map keeps the current one.
  tw.log().clear();
  pi->SwitchCurrentActionMap("Nope");
  EXPECT_EQ(pi->currentActionMapName(), "Player");
  // The refused switch is reported once in the log.
  EXPECT_EQ(tw.log().lines().size(), 1u);

  // Disabled, nothing reaches the handlers; enabled again, the map is back.
  l->seen.clear();
  pi->setEnabled(false);
  input->simulated().tap(Key::I);
  tw.step();
  EXPECT_TRUE(l->seen.empty());
  pi->setEnabled(true);
  input->simulated().tap(Key::I);
  tw.step();
  // Three entries, not six: the tap made while the component was disabled is lost, not replayed
  // later.
  EXPECT_EQ(l->seen.size(), 3u);
  json dump;
  pi->dumpState(dump);
  EXPECT_EQ(dump["currentActionMap"], "Player");
}

// A call that cannot see the phase (a fixed argument, or none) acts once per press, on
// the performance; a call handed the notification still sees all three phases.
TEST_F(ServiceFixture, PlayerInputCallsWithoutTheNotificationActOncePerPress) {
  // One action calls three operations. If the phase were ignored, a single tap would save three
  // times, giving slots 3, 3, 3, and poke three times.
  json s = {{"actions", "input:MyXRI Input Actions"},
            {"defaultActionMap", "XRI LeftHand"},
            {"actionEvents",
             {{{"action", "XRI LeftHand/DebugSave"},
               {"event",
                {{{"target", "#cam/Listener"}, {"op", "Save"}, {"arg", 3}},
                 {{"target", "#cam/Listener"}, {"op", "Poke"}},
                 {{"target", "#cam/Listener"}, {"op", "OnAction"}}}}}}}};
  ASSERT_FALSE(tw->loadSceneJson(playerInputScene(s), "t"));
  tw.step();
  auto* l = tw->find("Cam")->getComponent<Listener>();
  ASSERT_TRUE(l);
  input->simulated().tap(Key::F5);
  tw.step();
  EXPECT_EQ(l->slots, (std::vector<int>{3}));
  EXPECT_EQ(l->pokes, 1);
  EXPECT_EQ(l->seen, (std::vector<std::string>{"DebugSave:started", "DebugSave:performed", "DebugSave:canceled"}));
}

TEST_F(ServiceFixture, PlayerInputSwitchedBeforeItStarts) {
  ASSERT_FALSE(tw->loadSceneJson(playerInputScene({{"actions", "input:MyInputActions"}}), "t"));
  auto* pi = tw->find("Rig")->getComponent<PlayerInput>();
  // The switch happens after loading but before the first step. That step must keep the choice of
  // UI and not enable another map over it.
  pi->SwitchCurrentActionMap("UI");
  tw.step();
  EXPECT_EQ(pi->currentActionMapName(), "UI");
  EXPECT_TRUE(pi->asset()->findActionMap("UI")->enabled());
  EXPECT_FALSE(pi->asset()->findActionMap("Player")->enabled());
}

TEST_F(ServiceFixture, PlayerInputSettingErrors) {
  // Bad settings make the load itself fail. An action name without a slash gets an error that
  // shows the expected form, and a number in place of the asset name is refused too.
  auto e = tw->loadSceneJson(playerInputScene({{"actionEvents", {{{"action", "NoSlash"}}}}}), "t");
  ASSERT_TRUE(e);
  EXPECT_NE(e->message().find("Map/Action"), std::string::npos) << e->message();
  e = tw->loadSceneJson(playerInputScene({{"actions", 5}}), "t");
  ASSERT_TRUE(e);
}
}  // namespace
}  // namespace fp::test

namespace fp::test {
namespace {

// A load context that resolves nothing, which shows that reading these references needs only their
// text. The registry and log are real members because their accessors return references.
struct NoLoad : LoadContext {
  Log log_;
  Registry reg;
  Node* resolveNode(std::string_view) override { return nullptr; }
  Component* resolveComponent(std::string_view) override { return nullptr; }
  std::shared_ptr<const NodeTemplate> resolveTemplate(std::string_view) override { return nullptr; }
  const Registry& registry() const override { return reg; }
  fp::Log& log() override { return log_; }
};

TEST(InputRefs, ReadFromSceneText) {
  NoLoad ctx;
  InputActionAssetRef a;
  // The "input:" prefix is optional and is removed when present. A prefix with nothing after it,
  // or a value that is not text, throws.
  SettingTraits<InputActionAssetRef>::read(a, "input:MyXRI Input Actions", ctx);
  EXPECT_EQ(a.name, "MyXRI Input Actions");
  SettingTraits<InputActionAssetRef>::read(a, "MyInputActions", ctx);
  EXPECT_EQ(a.name, "MyInputActions");
  EXPECT_THROW(SettingTraits<InputActionAssetRef>::read(a, "input:", ctx), SettingError);
  EXPECT_THROW(SettingTraits<InputActionAssetRef>::read(a, 3, ctx), SettingError);
  InputActionReference r;
  SettingTraits<InputActionReference>::read(r, "input:MyXRI Input Actions/XRI LeftHand/Select", ctx);
  EXPECT_EQ(r, (InputActionReference{"MyXRI Input Actions", "XRI LeftHand", "Select"}));
  // An action reference needs exactly three non-empty parts. The rows have too few, an empty
  // middle, first and last part, and one too many.
  for (const char* bad : {"input:A/B", "input:A//C", "input:/B/C", "input:A/B/", "input:A/B/C/D"})
    EXPECT_THROW(SettingTraits<InputActionReference>::read(r, bad, ctx), SettingError) << bad;
}

TEST_F(ServiceFixture, ResolveSharedAssetsAndActions) {
  auto a = resolveInputAsset(tw.world(), {"MyXRI Input Actions"});
  ASSERT_TRUE(a);
  std::shared_ptr<InputActionAsset> keep;
  // The action comes back as a raw pointer; keep receives shared ownership of its asset, so that
  // the action can outlive this call.
  InputAction* sel = resolveInputAction(tw.world(), {"MyXRI Input Actions", "XRI LeftHand", "Select"}, &keep);
  ASSERT_TRUE(sel);
  EXPECT_EQ(keep, a);
  tw.log().clear();
  EXPECT_EQ(resolveInputAction(tw.world(), {"MyXRI Input Actions", "XRI LeftHand", "Nope"}), nullptr);
  EXPECT_EQ(tw.log().lines().size(), 1u);
  // This world has no input service. The lookup must return null and log one line, not fail hard.
  TestWorld bare;
  EXPECT_EQ(resolveInputAsset(bare.world(), {"MyXRI Input Actions"}), nullptr);
  EXPECT_EQ(bare.log().lines().size(), 1u);
}

}  // namespace
}  // namespace fp::test
