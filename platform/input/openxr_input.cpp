/*
 * Connects the program to an OpenXR headset and turns its tracking and controllers into events on
 * the input queue. start() builds the instance, actions, session, spaces and, with a graphics
 * binding, the frame loop in a local State, and moves it into s_ at the end, so an early return
 * tears down whatever was made. poll() handles the runtime's events, which begin and end the
 * session, opens the frame of a graphics session, then syncs the actions and pushes the head and
 * both controllers. Poses are located at the display time of that frame, or at the current time
 * when there is none. When the runtime ends the session, poll() drops s_ and records the reason in
 * end_.
 */
#include "platform/input/openxr_input.h"
#include "platform/input/openxr_runtime_manifest.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/core/log.h"
#include "platform/input/openxr_frame_loop.h"
#include "platform/input/openxr_headers.h"

namespace fp {

namespace {

// The runtime can name a result only through an instance. Failures before one exists therefore get
// a fixed name for the missing runtime, or the bare number, such as "XrResult -2".
std::string resultName(XrInstance instance, XrResult r) {
  char buf[XR_MAX_RESULT_STRING_SIZE] = {};
  if (instance != XR_NULL_HANDLE && XR_SUCCEEDED(xrResultToString(instance, r, buf))) return buf;
  if (r == XR_ERROR_RUNTIME_UNAVAILABLE) return "XR_ERROR_RUNTIME_UNAVAILABLE";
  return "XrResult " + std::to_string(static_cast<int>(r));
}

// OpenXR is right-handed with -z forward; the engine is left-handed with +z forward.
Vec3 toEngine(const XrVector3f& p) { return {p.x, p.y, -p.z}; }
// A quarter turn about y, with w 0.71 and y 0.71, becomes w 0.71 and y -0.71; a turn about z stays
// as it is.
Quat toEngine(const XrQuaternionf& q) { return Quat(q.w, -q.x, -q.y, q.z); }

}  // namespace

// Owns the OpenXR handles. A null handle means "not made", so the destructor also works on a State
// that start() gave up on half-way.
struct OpenXrInput::State {
  XrInstance instance = XR_NULL_HANDLE;
  XrSystemId system = XR_NULL_SYSTEM_ID;
  XrSession session = XR_NULL_HANDLE;
  XrActionSet actionSet = XR_NULL_HANDLE;
  XrSpace baseSpace = XR_NULL_HANDLE;
  XrSpace viewSpace = XR_NULL_HANDLE;
  // Index 0 is the left hand and 1 the right, here and in the space arrays; the read functions
  // take the same index.
  std::array<XrPath, 2> hands{};
  std::array<XrSpace, 2> gripSpaces{};
  std::array<XrSpace, 2> aimSpaces{};
  // One action serves both hands, and the subaction path picks the hand when it is read. An action
  // that could not be made stays null and reads as at rest.
  struct Actions {
    XrAction gripPose = XR_NULL_HANDLE, aimPose = XR_NULL_HANDLE;
    XrAction trigger = XR_NULL_HANDLE, grip = XR_NULL_HANDLE;
    XrAction primary = XR_NULL_HANDLE, secondary = XR_NULL_HANDLE, menu = XR_NULL_HANDLE;
    XrAction primaryTouch = XR_NULL_HANDLE, secondaryTouch = XR_NULL_HANDLE;
    XrAction stick = XR_NULL_HANDLE, stickClick = XR_NULL_HANDLE, stickTouch = XR_NULL_HANDLE;
    XrAction haptic = XR_NULL_HANDLE;
  } a;
  bool headless = false;
  bool canConvertTime = false;
  bool glEnable = false, eglEnable = false, depthLayers = false;
  // The bindings live here because graphicsBinding() returns a pointer to one of them, which must
  // still be valid when the session is created.
  XrGraphicsBindingEGLMNDX egl{XR_TYPE_GRAPHICS_BINDING_EGL_MNDX};
  XrGraphicsBindingOpenGLXlibKHR xlib{XR_TYPE_GRAPHICS_BINDING_OPENGL_XLIB_KHR};
  std::unique_ptr<OpenXrFrameLoop> frames;  // destroyed before the session
  bool running = false;  // between xrBeginSession and xrEndSession
  XrSessionState sessionState = XR_SESSION_STATE_UNKNOWN;
  // Zero means that no frame time is known, and now() then asks the clock.
  XrTime displayTime = 0;
  PFN_xrConvertTimespecTimeToTimeKHR convertTime = nullptr;

  // Children go before their parents: swapchains and spaces before the session, the session and
  // the action set before the instance. Destroying a parent first would leave the later calls with
  // dead handles.
  ~State() {
    frames.reset();
    for (XrSpace s : gripSpaces)
      if (s != XR_NULL_HANDLE) xrDestroySpace(s);
    for (XrSpace s : aimSpaces)
      if (s != XR_NULL_HANDLE) xrDestroySpace(s);
    if (viewSpace != XR_NULL_HANDLE) xrDestroySpace(viewSpace);
    if (baseSpace != XR_NULL_HANDLE) xrDestroySpace(baseSpace);
    if (session != XR_NULL_HANDLE) xrDestroySession(session);
    if (actionSet != XR_NULL_HANDLE) xrDestroyActionSet(actionSet);  // destroys its actions
    if (instance != XR_NULL_HANDLE) xrDestroyInstance(instance);
  }

  // Gives the null path when the text is refused; the binding lists below drop such entries.
  XrPath path(const char* text) const {
    XrPath p = XR_NULL_PATH;
    xrStringToPath(instance, text, &p);
    return p;
  }

  // Needs the action set and both hand paths to exist already, since the action is created for
  // these two subaction paths.
  XrAction makeAction(const char* name, const char* localized, XrActionType type) {
    XrActionCreateInfo info{XR_TYPE_ACTION_CREATE_INFO};
    // Copying one byte less than the array holds keeps the terminating zero from the
    // initialisation, even when a name is cut.
    std::strncpy(info.actionName, name, sizeof info.actionName - 1);
    std::strncpy(info.localizedActionName, localized, sizeof info.localizedActionName - 1);
    info.actionType = type;
    info.countSubactionPaths = 2;
    info.subactionPaths = hands.data();
    XrAction act = XR_NULL_HANDLE;
    if (XR_FAILED(xrCreateAction(actionSet, &info, &act))) return XR_NULL_HANDLE;
    return act;
  }

  // One profile's bindings; a profile the runtime does not know is skipped. A path that
  // starts with "/user/" is one hand's; any other is suggested for both hands.
  void suggest(const char* profile, const std::vector<std::pair<XrAction, std::string>>& list) {
    std::vector<XrActionSuggestedBinding> b;
    for (const auto& [act, p] : list) {
      // An action that was not made must not reach the list, because one bad entry makes the
      // runtime refuse the whole profile.
      if (act == XR_NULL_HANDLE) continue;
      if (p.rfind("/user/", 0) == 0) {
        if (XrPath xp = path(p.c_str()); xp != XR_NULL_PATH) b.push_back({act, xp});
        continue;
      }
      // For example "/input/trigger/value" becomes "/user/hand/left/input/trigger/value" and the
      // same path under the right hand.
      for (const char* hand : {"/user/hand/left", "/user/hand/right"}) {
        XrPath xp = path((std::string(hand) + p).c_str());
        if (xp != XR_NULL_PATH) b.push_back({act, xp});
      }
    }
    XrInteractionProfileSuggestedBinding s{XR_TYPE_INTERACTION_PROFILE_SUGGESTED_BINDING};
    s.interactionProfile = path(profile);
    s.countSuggestedBindings = static_cast<uint32_t>(b.size());
    s.suggestedBindings = b.data();
    // The result is ignored on purpose: a runtime that refuses one profile can still take the
    // others.
    xrSuggestInteractionProfileBindings(instance, &s);
  }

  // Must run after the actions are made and before the action set is attached to the session, as
  // the runtime takes no suggestions after that.
  void suggestProfiles() {
    using P = std::vector<std::pair<XrAction, std::string>>;
    const P poses = {{a.gripPose, "/input/grip/pose"}, {a.aimPose, "/input/aim/pose"}, {a.haptic, "/output/haptic"}};
    // The list comes in by value, so the shared pose and haptic entries are added to a copy.
    auto with = [&](P extra) {
      extra.insert(extra.end(), poses.begin(), poses.end());
      return extra;
    };
    // Select is a plain click on a float action; the runtime reports it as 0 or 1, so poll() can
    // treat it like an analogue trigger.
    suggest("/interaction_profiles/khr/simple_controller",
            with({{a.trigger, "/input/select/click"}, {a.menu, "/input/menu/click"}}));
    // The trackpad takes the place of the thumbstick, and the squeeze is a click that reads as 0
    // or 1.
    suggest("/interaction_profiles/htc/vive_controller",
            with({{a.trigger, "/input/trigger/value"}, {a.grip, "/input/squeeze/click"}, {a.menu, "/input/menu/click"},
                  {a.stick, "/input/trackpad"}, {a.stickClick, "/input/trackpad/click"},
                  {a.stickTouch, "/input/trackpad/touch"}}));
    // No touch input is bound for this profile; poll() therefore reports the stick as touched
    // while it is clicked.
    suggest("/interaction_profiles/microsoft/motion_controller",
            with({{a.trigger, "/input/trigger/value"}, {a.grip, "/input/squeeze/click"}, {a.menu, "/input/menu/click"},
                  {a.stick, "/input/thumbstick"}, {a.stickClick, "/input/thumbstick/click"}}));
    // The menu action has two sources on the left hand, and either one sets it. Force is an
    // analogue value on a boolean action, so the runtime decides how hard a press must be.
    suggest("/interaction_profiles/valve/index_controller",
            with({{a.trigger, "/input/trigger/value"}, {a.grip, "/input/squeeze/value"}, {a.primary, "/input/a/click"},
                  {a.secondary, "/input/b/click"}, {a.primaryTouch, "/input/a/touch"},
                  {a.secondaryTouch, "/input/b/touch"}, {a.menu, "/input/system/click"},
                  // Runtimes keep the system button for themselves: the left hand's help
                  // also answers to a press on its trackpad.
                  {a.menu, "/user/hand/left/input/trackpad/force"},
                  {a.stick, "/input/thumbstick"}, {a.stickClick, "/input/thumbstick/click"},
                  {a.stickTouch, "/input/thumbstick/touch"}}));
    // Touch controllers name their face buttons per hand: X/Y on the left, A/B on the right.
    {
      // The profile's bindings are gathered into one list because a second suggestion for the same
      // profile would replace the first.
      std::vector<XrActionSuggestedBinding> b;
      auto add = [&](XrAction act, const char* p) {
        if (act == XR_NULL_HANDLE) return;
        if (XrPath xp = path(p); xp != XR_NULL_PATH) b.push_back({act, xp});
      };
      for (const char* hand : {"/user/hand/left", "/user/hand/right"}) {
        const std::string h = hand;
        // These inputs have the same path on both hands; the face buttons, which differ, follow
        // one by one.
        for (const auto& [act, p] : P{{a.trigger, "/input/trigger/value"}, {a.grip, "/input/squeeze/value"},
                                      {a.stick, "/input/thumbstick"}, {a.stickClick, "/input/thumbstick/click"},
                                      {a.stickTouch, "/input/thumbstick/touch"}, {a.gripPose, "/input/grip/pose"},
                                      {a.aimPose, "/input/aim/pose"}, {a.haptic, "/output/haptic"}})
          add(act, (h + p).c_str());
      }
      // X and A both act as primary, Y and B as secondary. The menu button is bound on the left
      // alone, so the right hand's reads as not pressed.
      add(a.primary, "/user/hand/left/input/x/click");
      add(a.secondary, "/user/hand/left/input/y/click");
      add(a.primaryTouch, "/user/hand/left/input/x/touch");
      add(a.secondaryTouch, "/user/hand/left/input/y/touch");
      add(a.menu, "/user/hand/left/input/menu/click");
      add(a.primary, "/user/hand/right/input/a/click");
      add(a.secondary, "/user/hand/right/input/b/click");
      add(a.primaryTouch, "/user/hand/right/input/a/touch");
      add(a.secondaryTouch, "/user/hand/right/input/b/touch");
      XrInteractionProfileSuggestedBinding s{XR_TYPE_INTERACTION_PROFILE_SUGGESTED_BINDING};
      s.interactionProfile = path("/interaction_profiles/oculus/touch_controller");
      s.countSuggestedBindings = static_cast<uint32_t>(b.size());
      s.suggestedBindings = b.data();
      xrSuggestInteractionProfileBindings(instance, &s);
    }
  }

  // Returns the value from the last xrSyncActions, so poll() has to sync first. A missing action
  // or a failed read gives 0.
  float readFloat(XrAction act, int hand) const {
    if (act == XR_NULL_HANDLE) return 0;
    XrActionStateGetInfo gi{XR_TYPE_ACTION_STATE_GET_INFO};
    gi.action = act;
    gi.subactionPath = hands[static_cast<size_t>(hand)];
    XrActionStateFloat st{XR_TYPE_ACTION_STATE_FLOAT};
    // An action is inactive when nothing drives it, for example with the controller switched off;
    // that reads as at rest.
    if (XR_FAILED(xrGetActionStateFloat(session, &gi, &st)) || !st.isActive) return 0;
    return st.currentState;
  }
  // Follows the same rules as readFloat(), with false as the resting value.
  bool readBool(XrAction act, int hand) const {
    if (act == XR_NULL_HANDLE) return false;
    XrActionStateGetInfo gi{XR_TYPE_ACTION_STATE_GET_INFO};
    gi.action = act;
    gi.subactionPath = hands[static_cast<size_t>(hand)];
    XrActionStateBoolean st{XR_TYPE_ACTION_STATE_BOOLEAN};
    if (XR_FAILED(xrGetActionStateBoolean(session, &gi, &st)) || !st.isActive) return false;
    return st.currentState;
  }
  // Here the resting value is the centre, (0, 0).
  Vec2 readVec2(XrAction act, int hand) const {
    if (act == XR_NULL_HANDLE) return Vec2(0);
    XrActionStateGetInfo gi{XR_TYPE_ACTION_STATE_GET_INFO};
    gi.action = act;
    gi.subactionPath = hands[static_cast<size_t>(hand)];
    XrActionStateVector2f st{XR_TYPE_ACTION_STATE_VECTOR2F};
    if (XR_FAILED(xrGetActionStateVector2f(session, &gi, &st)) || !st.isActive) return Vec2(0);
    return {st.currentState.x, st.currentState.y};
  }
  // The pose of a space and its tracking bits, or 0 bits.
  int locate(XrSpace space, XrTime t, Pose& out) const {
    // Time 0 is how now() says that it has no time; the runtime would refuse it.
    if (space == XR_NULL_HANDLE || t == 0) return 0;
    XrSpaceLocation loc{XR_TYPE_SPACE_LOCATION};
    if (XR_FAILED(xrLocateSpace(space, baseSpace, t, &loc))) return 0;
    int bits = 0;
    // Position and orientation are judged apart. With the position lost, the result holds
    // kTrackingRotation alone and out.position keeps what the caller put there.
    if (loc.locationFlags & XR_SPACE_LOCATION_POSITION_VALID_BIT) {
      bits |= kTrackingPosition;
      out.position = toEngine(loc.pose.position);
    }
    if (loc.locationFlags & XR_SPACE_LOCATION_ORIENTATION_VALID_BIT) {
      bits |= kTrackingRotation;
      out.rotation = toEngine(loc.pose.orientation);
    }
    return bits;
  }
  XrTime now() const {
    // The frame's display time comes first, so that poses are predicted for the moment the picture
    // is shown.
    if (displayTime != 0) return displayTime;
    if (!convertTime) return 0;
    timespec ts{};
    // The conversion extension is defined for the monotonic clock; a wall-clock time would give a
    // wrong XrTime.
    clock_gettime(CLOCK_MONOTONIC, &ts);
    XrTime t = 0;
    if (XR_FAILED(convertTime(instance, &ts, &t))) return 0;
    return t;
  }
};

namespace {

// The extensions of this runtime that the back-end uses: GL on the renderer's kind of
// context, depth layers, and the headless mode only when there is no context to give.
std::vector<const char*> chooseExtensions(OpenXrInput::State& s, const OpenXrOptions& options) {
  std::vector<const char*> extensions;
  uint32_t count = 0;
  // An empty result leaves the flags in State false, so the later steps do not count on any
  // extension.
  if (XR_FAILED(xrEnumerateInstanceExtensionProperties(nullptr, 0, &count, nullptr)) || count == 0) return extensions;
  std::vector<XrExtensionProperties> props(count, {XR_TYPE_EXTENSION_PROPERTIES});
  if (XR_FAILED(xrEnumerateInstanceExtensionProperties(nullptr, count, &count, props.data()))) return extensions;
  auto offered = [&](std::string_view name) {
    for (const auto& p : props)
      if (name == p.extensionName) return true;
    return false;
  };
  // A binding supplied by the caller overrides the GL context in the options, so no GL extension
  // is chosen for it here.
  const auto kind = options.graphicsBinding ? OpenXrGlContext::Kind::None : options.gl.kind;
  if (offered(XR_KHR_CONVERT_TIMESPEC_TIME_EXTENSION_NAME)) {
    extensions.push_back(XR_KHR_CONVERT_TIMESPEC_TIME_EXTENSION_NAME);
    s.canConvertTime = true;
  }
  if (kind != OpenXrGlContext::Kind::None && offered(XR_KHR_OPENGL_ENABLE_EXTENSION_NAME)) {
    // Xlib needs the OpenGL extension alone, while EGL needs a second one. If that is not offered,
    // glEnable stays false and the headless mode can still be chosen below.
    if (kind == OpenXrGlContext::Kind::Xlib) {
      s.glEnable = true;
    } else if (offered(XR_MNDX_EGL_ENABLE_EXTENSION_NAME)) {
      s.glEnable = s.eglEnable = true;
      extensions.push_back(XR_MNDX_EGL_ENABLE_EXTENSION_NAME);
    }
    if (s.glEnable) extensions.push_back(XR_KHR_OPENGL_ENABLE_EXTENSION_NAME);
  }
  // Depth layers let the runtime reproject with the scene's depth; they go with the GL
  // session, whose renderer copies its depth into the runtime's images.
  if (s.glEnable && offered(XR_KHR_COMPOSITION_LAYER_DEPTH_EXTENSION_NAME)) {
    extensions.push_back(XR_KHR_COMPOSITION_LAYER_DEPTH_EXTENSION_NAME);
    s.depthLayers = true;
  }
  // The input-only session is the last choice: with no context, or none the runtime takes.
  if (!s.glEnable && !options.graphicsBinding && offered(XR_MND_HEADLESS_EXTENSION_NAME)) {
    extensions.push_back(XR_MND_HEADLESS_EXTENSION_NAME);
    s.headless = true;
  }
  return extensions;
}

// The session's graphics binding for the renderer's context, after the runtime's GL
// requirements were read and met; nullptr with `why` otherwise.
const void* graphicsBinding(OpenXrInput::State& s, const OpenXrOptions& options, std::string& why) {
  // The caller's binding passes through untouched, without the version check below.
  if (options.graphicsBinding) return options.graphicsBinding;
  // `why` stays empty here: this is normal for a headless session, and start() supplies the text
  // otherwise.
  if (!s.glEnable) return nullptr;
  PFN_xrGetOpenGLGraphicsRequirementsKHR getRequirements = nullptr;
  XrGraphicsRequirementsOpenGLKHR req{XR_TYPE_GRAPHICS_REQUIREMENTS_OPENGL_KHR};
  // The function belongs to an extension, so it is looked up at run time. Calling it is required:
  // the runtime refuses to create an OpenGL session before its requirements were read.
  if (XR_FAILED(xrGetInstanceProcAddr(s.instance, "xrGetOpenGLGraphicsRequirementsKHR",
                                      reinterpret_cast<PFN_xrVoidFunction*>(&getRequirements))) ||
      !getRequirements || XR_FAILED(getRequirements(s.instance, s.system, &req))) {
    why = "the runtime gave no OpenGL requirements";
    return nullptr;
  }
  const OpenXrGlContext& gl = options.gl;
  const XrVersion have = XR_MAKE_VERSION(gl.major, gl.minor, 0);
  // The major number sits in the highest bits, so versions compare as plain integers: with 4.1 in
  // hand and 4.3 required, the start ends here.
  if (have < req.minApiVersionSupported) {
    why = "the runtime needs OpenGL " + std::to_string(XR_VERSION_MAJOR(req.minApiVersionSupported)) + "." +
          std::to_string(XR_VERSION_MINOR(req.minApiVersionSupported)) + ", the renderer has " +
          std::to_string(gl.major) + "." + std::to_string(gl.minor);
    return nullptr;
  }
  if (gl.kind == OpenXrGlContext::Kind::Egl) {
    s.egl.getProcAddress = reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(gl.eglGetProcAddress);
    s.egl.display = gl.eglDisplay;
    s.egl.config = gl.eglConfig;
    s.egl.context = gl.eglContext;
    return &s.egl;
  }
  s.xlib.xDisplay = static_cast<Display*>(gl.xDisplay);
  s.xlib.visualid = gl.visualId;
  s.xlib.glxFBConfig = static_cast<GLXFBConfig>(gl.glxFbConfig);
  s.xlib.glxDrawable = gl.glxDrawable;
  s.xlib.glxContext = static_cast<GLXContext>(gl.glxContext);
  return &s.xlib;
}

// The steady clock does not jump when the system time is set, so differences between two calls can
// be relied on.
double nowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

OpenXrInput::OpenXrInput(InputEventQueue& queue, Log& log) : queue_(queue), log_(log) {}

// Defined here, where State is complete, so that its destructor can be called.
OpenXrInput::~OpenXrInput() = default;

bool OpenXrInput::started() const { return s_ != nullptr; }

// A graphics session overwrites this in poll() when it opens a frame; without one the value stays
// until the next call. Zero goes back to the clock.
void OpenXrInput::setDisplayTime(int64_t xrTime) {
  if (s_) s_->displayTime = xrTime;
}

// Destroys the session and its swapchains at once, so the GL context must be current. end_ is left
// as it was.
void OpenXrInput::stop() { s_.reset(); }

// Returns true at once when already started; the new options are then not looked at.
bool OpenXrInput::start(const OpenXrOptions& options) {
  if (s_) return true;
  auto s = std::make_unique<State>();
  // Logs the step and its result; returning false then lets the local State go out of scope, which
  // destroys what was made so far.
  auto fail = [&](const std::string& step, XrResult r) {
    log_.warning("OpenXR: " + step + " failed (" + resultName(s->instance, r) +
                 "); no headset, the desktop mode is used");
    return false;
  };

  // 0. A runtime at all: without one the loader would print its own errors.
  if (!findActiveOpenXrRuntime()) {
    log_.warning("OpenXR: no headset runtime found; the desktop mode is used");
    return false;
  }

  // 1. Instance, with the extensions this runtime offers that we can use.
  std::vector<const char*> extensions = chooseExtensions(*s, options);
  XrInstanceCreateInfo ci{XR_TYPE_INSTANCE_CREATE_INFO};
  std::strncpy(ci.applicationInfo.applicationName, options.applicationName.c_str(),
               sizeof ci.applicationInfo.applicationName - 1);
  std::strncpy(ci.applicationInfo.engineName, "Fluchtpunkt", sizeof ci.applicationInfo.engineName - 1);
  ci.applicationInfo.apiVersion = XR_CURRENT_API_VERSION;
  ci.enabledExtensionCount = static_cast<uint32_t>(extensions.size());
  ci.enabledExtensionNames = extensions.data();
  if (XrResult r = xrCreateInstance(&ci, &s->instance); XR_FAILED(r)) {
    // The handle is reset so that neither resultName() nor the destructor uses an instance that
    // was never made.
    s->instance = XR_NULL_HANDLE;
    return fail("creating the instance", r);
  }
  // If the lookup fails, convertTime stays null and now() has no time to give until a display time
  // is set.
  if (s->canConvertTime)
    xrGetInstanceProcAddr(s->instance, "xrConvertTimespecTimeToTimeKHR",
                          reinterpret_cast<PFN_xrVoidFunction*>(&s->convertTime));

  // 2. A head-mounted display.
  XrSystemGetInfo si{XR_TYPE_SYSTEM_GET_INFO};
  si.formFactor = XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY;
  // A runtime may be installed while no headset is connected; the start then ends here.
  if (XrResult r = xrGetSystem(s->instance, &si, &s->system); XR_FAILED(r)) return fail("finding a headset", r);

  // 3. Actions and the bindings suggested for each controller profile.
  s->hands = {s->path("/user/hand/left"), s->path("/user/hand/right")};
  XrActionSetCreateInfo asi{XR_TYPE_ACTION_SET_CREATE_INFO};
  std::strncpy(asi.actionSetName, "fluchtpunkt", sizeof asi.actionSetName - 1);
  std::strncpy(asi.localizedActionSetName, "Fluchtpunkt", sizeof asi.localizedActionSetName - 1);
  if (XrResult r = xrCreateActionSet(s->instance, &asi, &s->actionSet); XR_FAILED(r))
    return fail("creating the action set", r);
  // A null result is not checked for these actions: the suggestions skip it and the reads return
  // the resting value, so one failed action does not cost the headset.
  auto& a = s->a;
  a.gripPose = s->makeAction("grip_pose", "Grip pose", XR_ACTION_TYPE_POSE_INPUT);
  a.aimPose = s->makeAction("aim_pose", "Aim pose", XR_ACTION_TYPE_POSE_INPUT);
  a.trigger = s->makeAction("trigger", "Trigger", XR_ACTION_TYPE_FLOAT_INPUT);
  a.grip = s->makeAction("grip", "Grip", XR_ACTION_TYPE_FLOAT_INPUT);
  a.primary = s->makeAction("primary", "Primary button", XR_ACTION_TYPE_BOOLEAN_INPUT);
  a.secondary = s->makeAction("secondary", "Secondary button", XR_ACTION_TYPE_BOOLEAN_INPUT);
  a.menu = s->makeAction("menu", "Menu button", XR_ACTION_TYPE_BOOLEAN_INPUT);
  a.primaryTouch = s->makeAction("primary_touch", "Primary touch", XR_ACTION_TYPE_BOOLEAN_INPUT);
  a.secondaryTouch = s->makeAction("secondary_touch", "Secondary touch", XR_ACTION_TYPE_BOOLEAN_INPUT);
  a.stick = s->makeAction("thumbstick", "Thumbstick", XR_ACTION_TYPE_VECTOR2F_INPUT);
  a.stickClick = s->makeAction("thumbstick_click", "Thumbstick click", XR_ACTION_TYPE_BOOLEAN_INPUT);
  a.stickTouch = s->makeAction("thumbstick_touch", "Thumbstick touch", XR_ACTION_TYPE_BOOLEAN_INPUT);
  a.haptic = s->makeAction("haptic", "Haptics", XR_ACTION_TYPE_VIBRATION_OUTPUT);
  s->suggestProfiles();

  // 4. The session: with the renderer's graphics binding, or headless for input only.
  std::string why;
  const void* binding = graphicsBinding(*s, options, why);
  // The headless mode is enabled only when no GL extension was chosen. A context that misses the
  // runtime's requirements therefore ends the start here, with the reason in `why`.
  if (!binding && !s->headless) {
    if (why.empty()) why = "a session needs the renderer's graphics binding and the runtime has no headless mode";
    log_.warning("OpenXR: " + why + "; no headset, the desktop mode is used");
    return false;
  }
  XrSessionCreateInfo sci{XR_TYPE_SESSION_CREATE_INFO};
  // In a headless session this is null, which the runtime accepts because the extension was
  // enabled with the instance.
  sci.next = binding;
  sci.systemId = s->system;
  if (XrResult r = xrCreateSession(s->instance, &sci, &s->session); XR_FAILED(r)) {
    s->session = XR_NULL_HANDLE;
    return fail(binding ? "creating the session with the renderer's OpenGL context" : "creating the session", r);
  }
  XrSessionActionSetsAttachInfo attach{XR_TYPE_SESSION_ACTION_SETS_ATTACH_INFO};
  attach.countActionSets = 1;
  attach.actionSets = &s->actionSet;
  // A session takes its action sets once, and they cannot change afterwards, so the actions and
  // suggestions must be complete by now.
  if (XrResult r = xrAttachSessionActionSets(s->session, &attach); XR_FAILED(r)) return fail("attaching the actions", r);

  // 5. Spaces: the room (stage, else local), the head, and each hand's two poses.
  XrReferenceSpaceCreateInfo rs{XR_TYPE_REFERENCE_SPACE_CREATE_INFO};
  // Zero-initialisation leaves an all-zero quaternion, which is no rotation; w = 1 makes it the
  // identity.
  rs.poseInReferenceSpace.orientation.w = 1;
  rs.referenceSpaceType = XR_REFERENCE_SPACE_TYPE_STAGE;
  // The stage has its origin on the floor. The local space that replaces it starts near the head's
  // height, so heights then read differently.
  if (XR_FAILED(xrCreateReferenceSpace(s->session, &rs, &s->baseSpace))) {
    rs.referenceSpaceType = XR_REFERENCE_SPACE_TYPE_LOCAL;
    if (XrResult r = xrCreateReferenceSpace(s->session, &rs, &s->baseSpace); XR_FAILED(r))
      return fail("creating the room space", r);
  }
  rs.referenceSpaceType = XR_REFERENCE_SPACE_TYPE_VIEW;
  if (XrResult r = xrCreateReferenceSpace(s->session, &rs, &s->viewSpace); XR_FAILED(r))
    return fail("creating the head space", r);
  for (size_t h = 0; h < 2; ++h) {
    XrActionSpaceCreateInfo as{XR_TYPE_ACTION_SPACE_CREATE_INFO};
    as.poseInActionSpace.orientation.w = 1;
    as.subactionPath = s->hands[h];
    as.action = a.gripPose;
    // A failure leaves the space null; locate() then returns no tracking bits for that pose and
    // the rest keeps working.
    if (a.gripPose != XR_NULL_HANDLE) xrCreateActionSpace(s->session, &as, &s->gripSpaces[h]);
    as.action = a.aimPose;
    if (a.aimPose != XR_NULL_HANDLE) xrCreateActionSpace(s->session, &as, &s->aimSpaces[h]);
  }
  // 6. The frames of a graphics session.
  if (binding) {
    s->frames = std::make_unique<OpenXrFrameLoop>(s->instance, s->system, s->session, s->baseSpace, s->depthLayers,
                                                  log_);
    // createSwapchains() returns no result code, so a general one is passed on for the log.
    if (!s->frames->createSwapchains()) return fail("making the eye images", XR_ERROR_INITIALIZATION_FAILED);
  }
  log_.info(std::string("OpenXR: headset found") + (!binding ? " (input only)" : s->eglEnable ? " (OpenGL on EGL)" : " (OpenGL on Xlib)"));
  // From here on started() is true. The end reason and the first-frame time are reset so that a
  // restart does not show those of the session before.
  s_ = std::move(s);
  end_ = XrSessionEnd::None;
  startedAt_ = nowMs();
  firstFrameMs_ = -1;
  return true;
}

// Null before the start and in a headless session. The loop dies with s_, which poll() may drop,
// so ask again after each poll instead of keeping the pointer.
OpenXrFrameLoop* OpenXrInput::frameLoop() { return s_ ? s_->frames.get() : nullptr; }

bool OpenXrInput::focused() const { return s_ && s_->sessionState == XR_SESSION_STATE_FOCUSED; }

void OpenXrInput::noteFrameSubmitted() {
  // A negative value means no frame yet, so later calls do nothing. The time runs from the end of
  // start(), not from its beginning.
  if (firstFrameMs_ < 0) {
    firstFrameMs_ = nowMs() - startedAt_;
    log_.info("OpenXR: first frame submitted after " + std::to_string(static_cast<int>(firstFrameMs_)) + " ms");
  }
}

void OpenXrInput::haptic(XrHand hand, float amplitude, float seconds) {
  // The runtime plays haptics only for the focused session, so a request at another time is
  // dropped, not kept for later.
  if (!s_ || !s_->running || s_->a.haptic == XR_NULL_HANDLE || s_->sessionState != XR_SESSION_STATE_FOCUSED) return;
  XrHapticActionInfo info{XR_TYPE_HAPTIC_ACTION_INFO};
  info.action = s_->a.haptic;
  info.subactionPath = s_->hands[hand == XrHand::Left ? 0 : 1];
  XrHapticVibration v{XR_TYPE_HAPTIC_VIBRATION};
  v.amplitude = std::clamp(amplitude, 0.0f, 1.0f);
  // Durations are in nanoseconds: 0.05 seconds gives about 50 million. Zero or less asks for the
  // shortest pulse the device can make.
  v.duration = seconds > 0 ? static_cast<XrDuration>(seconds * 1e9) : XR_MIN_HAPTIC_DURATION;
  v.frequency = XR_FREQUENCY_UNSPECIFIED;
  xrApplyHapticFeedback(s_->session, &info, reinterpret_cast<const XrHapticBaseHeader*>(&v));
}

void OpenXrInput::poll() {
  if (!s_) return;
  State& s = *s_;
  XrEventDataBuffer ev{XR_TYPE_EVENT_DATA_BUFFER};
  // An empty queue answers XR_EVENT_UNAVAILABLE, which is a success code but not XR_SUCCESS, so
  // the loop ends there and on errors.
  while (xrPollEvent(s.instance, &ev) == XR_SUCCESS) {
    if (ev.type == XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED) {
      const auto& sc = *reinterpret_cast<const XrEventDataSessionStateChanged*>(&ev);
      s.sessionState = sc.state;
      // The session may begin only once the runtime reports it ready. If beginning fails, running
      // stays false and poll() goes no further.
      if (sc.state == XR_SESSION_STATE_READY && !s.running) {
        XrSessionBeginInfo bi{XR_TYPE_SESSION_BEGIN_INFO};
        bi.primaryViewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
        s.running = XR_SUCCEEDED(xrBeginSession(s.session, &bi));
      } else if (sc.state == XR_SESSION_STATE_STOPPING && s.running) {
        // Ending is allowed only in the stopping state. The session object stays, and a later
        // ready event can begin it again.
        xrEndSession(s.session);
        s.running = false;
      } else if (sc.state == XR_SESSION_STATE_EXITING || sc.state == XR_SESSION_STATE_LOSS_PENDING) {
        if (sc.state == XR_SESSION_STATE_EXITING) {
          end_ = XrSessionEnd::Exited;
          log_.info("OpenXR: the headset session ended");
        } else {
          end_ = XrSessionEnd::Lost;
          log_.warning("OpenXR: the session ended; the headset is gone");
        }
        // This destroys the State that `s` refers to, so nothing below may touch `s`; hence the
        // return after the last events.
        s_.reset();
        // Default states replace the last ones sent, so a button held at that moment does not stay
        // held for the readers of the queue.
        queue_.push(input_event::XrHead{XrHeadsetState{}});
        queue_.push(input_event::XrController{XrHand::Left, XrControllerState{}});
        queue_.push(input_event::XrController{XrHand::Right, XrControllerState{}});
        return;
      }
    } else if (ev.type == XR_TYPE_EVENT_DATA_INSTANCE_LOSS_PENDING) {
      log_.warning("OpenXR: the runtime is going away; the headset is gone");
      end_ = XrSessionEnd::Lost;
      s_.reset();
      return;
    }
    // The runtime wrote its own type into the buffer, and the next poll needs the buffer type set
    // again.
    ev = XrEventDataBuffer{XR_TYPE_EVENT_DATA_BUFFER};
  }
  if (!s.running) return;
  // A graphics session's frame: its display time is when this frame's poses are located.
  if (s.frames && s.frames->begin()) s.displayTime = s.frames->displayTime();
  // The frame was opened before this check, so a session that is visible without the focus can
  // still be drawn; the frame has to be ended in either case.
  if (s.sessionState != XR_SESSION_STATE_FOCUSED) {
    // Without the focus the program gets no input; the controllers read as at rest.
    XrControllerState rest;
    // They still count as connected: losing the focus, for example to the runtime's own menu, is
    // not the same as losing a controller.
    rest.connected = true;
    queue_.push(input_event::XrController{XrHand::Left, rest});
    queue_.push(input_event::XrController{XrHand::Right, rest});
    return;
  }

  // The null path means no restriction to one hand, so a single sync updates both.
  XrActiveActionSet active{s.actionSet, XR_NULL_PATH};
  XrActionsSyncInfo sync{XR_TYPE_ACTIONS_SYNC_INFO};
  sync.countActiveActionSets = 1;
  sync.activeActionSets = &active;
  // Nothing is pushed when the sync fails; readers keep the state from the poll before.
  if (XR_FAILED(xrSyncActions(s.session, &sync))) return;
  // One time serves the head and both hands, so their poses belong to the same moment.
  const XrTime t = s.now();

  XrHeadsetState head;
  head.connected = true;
  head.trackingState = s.locate(s.viewSpace, t, head.centerEye);
  queue_.push(input_event::XrHead{head});
  for (int h = 0; h < 2; ++h) {
    XrControllerState c;
    c.connected = true;
    // The tracking state comes from the grip pose alone; the aim pose does not change it.
    c.trackingState = s.locate(s.gripSpaces[static_cast<size_t>(h)], t, c.device);
    Pose aim;
    // The aim goes through a local, so without any valid part c.pointer keeps its default.
    if (s.locate(s.aimSpaces[static_cast<size_t>(h)], t, aim) != 0) c.pointer = aim;
    c.trigger = s.readFloat(s.a.trigger, h);
    c.grip = s.readFloat(s.a.grip, h);
    // The pressed flags come from the analogue values, so a profile with a click in place of a
    // trigger needs no case of its own.
    c.triggerPressed = c.trigger >= kXrPressThreshold;
    c.gripPressed = c.grip >= kXrPressThreshold;
    c.primaryButton = s.readBool(s.a.primary, h);
    c.secondaryButton = s.readBool(s.a.secondary, h);
    c.menuButton = s.readBool(s.a.menu, h);
    // A pressed button counts as touched even where the controller has no touch sensor, so readers
    // never see a press without a touch.
    c.primaryTouch = s.readBool(s.a.primaryTouch, h) || c.primaryButton;
    c.secondaryTouch = s.readBool(s.a.secondaryTouch, h) || c.secondaryButton;
    c.thumbstick = s.readVec2(s.a.stick, h);
    c.thumbstickClick = s.readBool(s.a.stickClick, h);
    c.thumbstickTouch = s.readBool(s.a.stickTouch, h) || c.thumbstickClick;
    queue_.push(input_event::XrController{h == 0 ? XrHand::Left : XrHand::Right, c});
  }
}

}  // namespace fp
