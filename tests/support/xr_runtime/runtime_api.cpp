// The test runtime's OpenXR entry points, found by the loader through
// xrNegotiateLoaderRuntimeInterface. Only the calls the program makes are here; every
// other name answers XR_ERROR_FUNCTION_UNSUPPORTED.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <unordered_map>

#define XR_USE_PLATFORM_EGL
#define XR_USE_PLATFORM_XLIB
#include <EGL/egl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include "tests/support/xr_runtime/runtime_objects.h"

// The loader's side of the negotiation (the loader's own header is not installed).
extern "C" {
// The values count up from 0, so loader info is 1 and a runtime request is 3. The loader is built
// separately and compares the numbers, so the order must stay.
enum XrLoaderInterfaceStructs {
  XR_LOADER_INTERFACE_STRUCT_UNINTIALIZED = 0,
  XR_LOADER_INTERFACE_STRUCT_LOADER_INFO,
  XR_LOADER_INTERFACE_STRUCT_API_LAYER_REQUEST,
  XR_LOADER_INTERFACE_STRUCT_RUNTIME_REQUEST,
};
// Filled in by the loader, so the order and types of the fields are a binary contract with it.
struct XrNegotiateLoaderInfo {
  XrLoaderInterfaceStructs structType;
  uint32_t structVersion;
  size_t structSize;
  uint32_t minInterfaceVersion;
  uint32_t maxInterfaceVersion;
  XrVersion minApiVersion;
  XrVersion maxApiVersion;
};
// The loader fills the first three fields; the negotiation checks structType and writes the last
// three as its answer.
struct XrNegotiateRuntimeRequest {
  XrLoaderInterfaceStructs structType;
  uint32_t structVersion;
  size_t structSize;
  uint32_t runtimeInterfaceVersion;
  XrVersion runtimeApiVersion;
  PFN_xrGetInstanceProcAddr getInstanceProcAddr;
};
}

namespace fp::xrtest {
namespace {

// OpenGL internal formats under their GL values. createSwapchain accepts these four and
// enumerateSwapchainFormats lists the same four, so a new one belongs in both.
constexpr int64_t kSrgb8Alpha8 = 0x8C43, kRgba8 = 0x8058, kDepth24 = 0x81A6, kDepth32F = 0x8CAC;
// The display clock starts at one second, in nanoseconds, because locateSpace and locateViews
// refuse times of zero or less. playScript subtracts it again, so script times count from 0.
constexpr XrTime kTimeBase = 1'000'000'000;
// In metres: the eyes sit 32 mm to either side of the head, 64 mm apart.
constexpr float kHalfIpd = 0.032f;

// Handles are the addresses of the runtime's own objects, so a handle is good only while its
// object lives.
Instance* inst(XrInstance h) { return reinterpret_cast<Instance*>(h); }
Session* sess(XrSession h) { return reinterpret_cast<Session*>(h); }

// strncpy writes no closing zero when the source fills the space, so the last byte is set by hand;
// longer names are cut to size - 1 characters.
template <class T>
void copyName(char* dst, size_t size, const T& src) {
  std::strncpy(dst, src, size - 1);
  dst[size - 1] = 0;
}

// Used both to list the extensions and to check the ones createInstance is asked for, so the two
// agree for a given script. OpenGL is in the list whatever the script says.
std::vector<const char*> offeredExtensions(const RuntimeScript& s) {
  std::vector<const char*> e = {XR_KHR_OPENGL_ENABLE_EXTENSION_NAME};
  if (s.offerDepth) e.push_back(XR_KHR_COMPOSITION_LAYER_DEPTH_EXTENSION_NAME);
  if (s.offerEgl) e.push_back(XR_MNDX_EGL_ENABLE_EXTENSION_NAME);
  return e;
}

// Reads the file again on each call, because the loader asks for extensions before there is an
// instance that could hold the script. Without the variable, or when the text does not parse, the
// default script applies; a parse error is also printed to stderr.
RuntimeScript loadScript() {
  const char* file = std::getenv("FP_XR_TEST_SCRIPT");
  if (!file || !*file) return {};
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string err;
  if (auto s = parseRuntimeScript(text.str(), &err)) return *s;
  std::fprintf(stderr, "test runtime: %s: %s\n", file, err.c_str());
  return {};
}

// View spaces follow the head and hand spaces their hand, while Local and Stage both keep the
// default pose and so share one origin. The space's own offset is given in the frame of that base,
// so it is turned by the base rotation before it is added.
Pose worldPose(const Space& sp) {
  Pose base;
  const Session& s = *sp.session;
  if (sp.kind == Space::Kind::View) base = s.head;
  if (sp.kind == Space::Kind::Hand) base = s.hands[static_cast<size_t>(sp.hand)];
  Pose out;
  out.rotation = base.rotation * sp.offsetRotation;
  out.position = base.position + base.rotation * sp.offsetPosition;
  return out;
}

// Expresses p in the frame of base. With base unturned at (1, 0, 0) and p at (3, 0, 0) the
// position becomes (2, 0, 0); a turned base also turns that difference back.
Pose relative(const Pose& base, const Pose& p) {
  const glm::quat inv = glm::inverse(base.rotation);
  return {inv * (p.position - base.position), inv * p.rotation};
}

// Script events whose time the display clock has reached.
void playScript(Session& s) {
  Instance& in = *s.instance;
  const auto& ev = in.script.events;
  const double now = static_cast<double>(s.displayTime - kTimeBase) / 1e9;
  // Stops at the first event that is not due, so events have to be in order of time: one listed
  // behind a later event waits for it. The small margin lets an event timed exactly on a frame
  // play in that frame despite rounding.
  while (s.nextEvent < ev.size() && ev[s.nextEvent].time <= now + 1e-9) {
    const ScriptEvent& e = ev[s.nextEvent++];
    switch (e.kind) {
      case ScriptEvent::Kind::Head: s.head = {e.pose.position, fromEuler(e.pose.euler)}; break;
      case ScriptEvent::Kind::HeadTracking: s.headTracked = e.value.x > 0.5f; break;
      case ScriptEvent::Kind::HandPose:
        s.hands[static_cast<size_t>(e.hand)] = {e.pose.position, fromEuler(e.pose.euler)};
        break;
      case ScriptEvent::Kind::Control: s.controls[e.hand][e.control] = e.value; break;
      case ScriptEvent::Kind::Exit:
        // Remembered even when the session is not running, since endSession reads it to decide
        // whether EXITING follows IDLE.
        s.exitRequested = true;
        if (s.running) in.queueState(s, XR_SESSION_STATE_STOPPING);
        break;
      case ScriptEvent::Kind::Lose: in.queueState(s, XR_SESSION_STATE_LOSS_PENDING); break;
      case ScriptEvent::Kind::Unfocus:
        // Losing focus means something only from FOCUSED, and regaining it only from VISIBLE; in
        // other states the event is used up without effect.
        if (s.state == XR_SESSION_STATE_FOCUSED) in.queueState(s, XR_SESSION_STATE_VISIBLE);
        break;
      case ScriptEvent::Kind::Focus:
        if (s.state == XR_SESSION_STATE_VISIBLE) in.queueState(s, XR_SESSION_STATE_FOCUSED);
        break;
    }
  }
}

// ---- instance

XrResult XRAPI_CALL enumerateInstanceExtensionProperties(const char* layer, uint32_t capacity, uint32_t* count,
                                                         XrExtensionProperties* props) {
  // There are no API layers here, so a request for the extensions of a named one fails.
  if (layer && *layer) return XR_ERROR_API_LAYER_NOT_PRESENT;
  const auto list = offeredExtensions(loadScript());
  *count = static_cast<uint32_t>(list.size());
  // OpenXR's two-call pattern: a first call with capacity 0 learns the count, a second brings an
  // array of that size. The count is written before any size check, so a caller whose array is too
  // small learns the right size too.
  if (capacity == 0) return XR_SUCCESS;
  if (capacity < list.size()) return XR_ERROR_SIZE_INSUFFICIENT;
  for (size_t i = 0; i < list.size(); ++i) {
    copyName(props[i].extensionName, sizeof props[i].extensionName, list[i]);
    props[i].extensionVersion = 1;
  }
  return XR_SUCCESS;
}

XrResult XRAPI_CALL enumerateApiLayerProperties(uint32_t, uint32_t* count, XrApiLayerProperties*) {
  *count = 0;
  return XR_SUCCESS;
}

XrResult XRAPI_CALL createInstance(const XrInstanceCreateInfo* info, XrInstance* out) {
  // The unique_ptr frees the half-made instance when an extension is refused. On success release()
  // leaves ownership with the handle, and destroyInstance takes it back.
  auto in = std::make_unique<Instance>();
  in->script = loadScript();
  const auto offered = offeredExtensions(in->script);
  for (uint32_t i = 0; i < info->enabledExtensionCount; ++i) {
    const std::string_view name = info->enabledExtensionNames[i];
    bool known = false;
    // Comparing through string_view compares the characters, not the pointers, so the program's
    // own copy of a name matches.
    for (const char* o : offered) known = known || name == o;
    if (!known) return XR_ERROR_EXTENSION_NOT_PRESENT;
    in->report.extensions.emplace_back(name);
    // endFrame notes depth info as misuse when this was not enabled.
    if (name == XR_KHR_COMPOSITION_LAYER_DEPTH_EXTENSION_NAME) in->depthEnabled = true;
  }
  *out = reinterpret_cast<XrInstance>(in.release());
  return XR_SUCCESS;
}

XrResult XRAPI_CALL destroyInstance(XrInstance h) {
  // Takes ownership back from the handle, so the instance is freed on return, after its report is
  // written.
  std::unique_ptr<Instance> in(inst(h));
  in->writeReport();
  return XR_SUCCESS;
}

XrResult XRAPI_CALL getInstanceProperties(XrInstance, XrInstanceProperties* p) {
  p->runtimeVersion = XR_MAKE_VERSION(0, 1, 0);
  copyName(p->runtimeName, sizeof p->runtimeName, "Fluchtpunkt test runtime");
  return XR_SUCCESS;
}

XrResult XRAPI_CALL resultToString(XrInstance, XrResult r, char buf[XR_MAX_RESULT_STRING_SIZE]) {
  // Gives the number instead of the constant's name: XR_SUCCESS reads XR_RESULT_0.
  std::snprintf(buf, XR_MAX_RESULT_STRING_SIZE, "XR_RESULT_%d", static_cast<int>(r));
  return XR_SUCCESS;
}

XrResult XRAPI_CALL structureTypeToString(XrInstance, XrStructureType t, char buf[XR_MAX_STRUCTURE_NAME_SIZE]) {
  std::snprintf(buf, XR_MAX_STRUCTURE_NAME_SIZE, "XR_TYPE_%d", static_cast<int>(t));
  return XR_SUCCESS;
}

// Hands out one event per call, oldest first. The session states queued by the session calls and
// the script reach the program this way. An empty queue is no error: XR_EVENT_UNAVAILABLE is a
// success code.
XrResult XRAPI_CALL pollEvent(XrInstance h, XrEventDataBuffer* out) {
  Instance* in = inst(h);
  if (in->events.empty()) return XR_EVENT_UNAVAILABLE;
  *out = in->events.front();
  in->events.erase(in->events.begin());
  return XR_SUCCESS;
}

XrResult XRAPI_CALL getSystem(XrInstance, const XrSystemGetInfo* info, XrSystemId* id) {
  // A headset is the only kind of system here, and its id is 1. The calls that receive an id
  // afterwards do not look at it.
  if (info->formFactor != XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY) return XR_ERROR_FORM_FACTOR_UNSUPPORTED;
  *id = 1;
  return XR_SUCCESS;
}

XrResult XRAPI_CALL getSystemProperties(XrInstance, XrSystemId, XrSystemProperties* p) {
  p->systemId = 1;
  p->vendorId = 0;
  copyName(p->systemName, sizeof p->systemName, "Test headset");
  // The 4096 limit on image size matches the maximum each view reports; 16 is the number of
  // layers.
  p->graphicsProperties = {4096, 4096, 16};
  p->trackingProperties = {XR_TRUE, XR_TRUE};
  return XR_SUCCESS;
}

XrResult XRAPI_CALL enumerateViewConfigurations(XrInstance, XrSystemId, uint32_t capacity, uint32_t* count,
                                                XrViewConfigurationType* types) {
  *count = 1;
  // With capacity 0 the array is left alone, as it may be null then.
  if (capacity >= 1) types[0] = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
  return XR_SUCCESS;
}

XrResult XRAPI_CALL enumerateViewConfigurationViews(XrInstance h, XrSystemId, XrViewConfigurationType type,
                                                    uint32_t capacity, uint32_t* count,
                                                    XrViewConfigurationView* views) {
  // Stereo is the single configuration on offer, so there are two views, left before right.
  if (type != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO) return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
  *count = 2;
  if (capacity == 0) return XR_SUCCESS;
  if (capacity < 2) return XR_ERROR_SIZE_INSUFFICIENT;
  const RuntimeScript& s = inst(h)->script;
  for (uint32_t i = 0; i < 2; ++i) {
    // The script sets the recommended size, so a test can choose how large the program's eye
    // images are.
    views[i].recommendedImageRectWidth = static_cast<uint32_t>(s.width);
    views[i].recommendedImageRectHeight = static_cast<uint32_t>(s.height);
    views[i].maxImageRectWidth = views[i].maxImageRectHeight = 4096;
    views[i].recommendedSwapchainSampleCount = 1;
    views[i].maxSwapchainSampleCount = 1;
  }
  return XR_SUCCESS;
}

XrResult XRAPI_CALL enumerateEnvironmentBlendModes(XrInstance, XrSystemId, XrViewConfigurationType, uint32_t capacity,
                                                   uint32_t* count, XrEnvironmentBlendMode* modes) {
  *count = 1;
  if (capacity >= 1) modes[0] = XR_ENVIRONMENT_BLEND_MODE_OPAQUE;
  return XR_SUCCESS;
}

XrResult XRAPI_CALL stringToPath(XrInstance h, const char* text, XrPath* out) {
  // Paths are absolute: "user/hand/left" without its leading slash is refused.
  if (!text || text[0] != '/') return XR_ERROR_PATH_FORMAT_INVALID;
  *out = inst(h)->path(text);
  return XR_SUCCESS;
}

XrResult XRAPI_CALL pathToString(XrInstance h, XrPath p, uint32_t capacity, uint32_t* count, char* buf) {
  const std::string& t = inst(h)->pathText(p);
  // An empty text stands for an atom the instance does not know. For known ones the count includes
  // the closing zero, so "/user" reports 6.
  if (t.empty()) return XR_ERROR_PATH_INVALID;
  *count = static_cast<uint32_t>(t.size() + 1);
  if (capacity == 0) return XR_SUCCESS;
  if (capacity < *count) return XR_ERROR_SIZE_INSUFFICIENT;
  std::memcpy(buf, t.c_str(), t.size() + 1);
  return XR_SUCCESS;
}

XrResult XRAPI_CALL getOpenGLGraphicsRequirements(XrInstance h, XrSystemId, XrGraphicsRequirementsOpenGLKHR* r) {
  // createSession refuses to go on until this call has been made, as OpenXR demands of programs.
  inst(h)->report.requirementsChecked = true;
  r->minApiVersionSupported = XR_MAKE_VERSION(3, 3, 0);
  r->maxApiVersionSupported = XR_MAKE_VERSION(4, 6, 0);
  return XR_SUCCESS;
}

// ---- actions

XrResult XRAPI_CALL createActionSet(XrInstance h, const XrActionSetCreateInfo* info, XrActionSet* out) {
  // The instance owns the set through a unique_ptr. The vector may move its pointers as it grows,
  // but the set stays where it is, so the handle remains good.
  auto set = std::make_unique<ActionSet>();
  set->instance = inst(h);
  set->name = info->actionSetName;
  *out = reinterpret_cast<XrActionSet>(set.get());
  inst(h)->actionSets.push_back(std::move(set));
  return XR_SUCCESS;
}

XrResult XRAPI_CALL destroyActionSet(XrActionSet h) {
  auto* set = reinterpret_cast<ActionSet*>(h);
  auto& sets = set->instance->actionSets;
  for (auto it = sets.begin(); it != sets.end(); ++it)
    if (it->get() == set) {
      // Erasing the pointer frees the set and, with it, the actions it owns.
      sets.erase(it);
      break;
    }
  return XR_SUCCESS;
}

XrResult XRAPI_CALL createAction(XrActionSet h, const XrActionCreateInfo* info, XrAction* out) {
  auto* set = reinterpret_cast<ActionSet*>(h);
  auto a = std::make_unique<Action>();
  // Copied from the set.
  a->instance = set->instance;
  a->name = info->actionName;
  a->type = info->actionType;
  *out = reinterpret_cast<XrAction>(a.get());
  set->actions.push_back(std::move(a));
  return XR_SUCCESS;
}

XrResult XRAPI_CALL destroyAction(XrAction) { return XR_SUCCESS; }  // freed with its set

XrResult XRAPI_CALL suggestBindings(XrInstance h, const XrInteractionProfileSuggestedBinding* s) {
  Instance* in = inst(h);
  const std::string profile = in->pathText(s->interactionProfile);
  if (profile.empty()) return XR_ERROR_PATH_INVALID;
  // assign replaces what was suggested for the same profile before; the lists are not merged.
  in->suggested[profile].assign(s->suggestedBindings, s->suggestedBindings + s->countSuggestedBindings);
  return XR_SUCCESS;
}

XrResult XRAPI_CALL attachActionSets(XrSession h, const XrSessionActionSetsAttachInfo* info) {
  Session* s = sess(h);
  // A session takes its action sets once, so a program has to hand over all of them in one call.
  if (!s->attached.empty()) return XR_ERROR_ACTIONSETS_ALREADY_ATTACHED;
  Instance& in = *s->instance;
  // Kept as plain pointers: the instance goes on owning the sets.
  for (uint32_t i = 0; i < info->countActionSets; ++i) s->attached.insert(reinterpret_cast<ActionSet*>(info->actionSets[i]));
  // The emulated controller takes the bindings suggested for its profile.
  for (const auto& b : in.suggested[kProfile]) {
    const std::string& p = in.pathText(b.binding);
    for (int hand = 0; hand < 2; ++hand) {
      // The prefix decides the hand and the rest names the control.
      // "/user/hand/left/input/trigger/value" puts "trigger/value" into controls[0], the name
      // under which syncActions looks for the value the script has set.
      const std::string prefix = hand == 0 ? "/user/hand/left/input/" : "/user/hand/right/input/";
      const std::string output = hand == 0 ? "/user/hand/left/output/" : "/user/hand/right/output/";
      if (p.rfind(output, 0) == 0) {  // a vibration: bound, with no value to play
        // "/user/hand/right/output/haptic" becomes "output/haptic" in controls[1]. Having an entry
        // is what makes applyHaptic count a vibration for that hand.
        reinterpret_cast<Action*>(b.action)->controls[static_cast<size_t>(hand)].push_back("output/" + p.substr(output.size()));
        continue;
      }
      // Not an input of this hand; the other pass of the loop may still take it.
      if (p.rfind(prefix, 0) != 0) continue;
      const std::string control = p.substr(prefix.size());
      if (control == "system/click") continue;  // the runtime's own button
      reinterpret_cast<Action*>(b.action)->controls[static_cast<size_t>(hand)].push_back(control);
    }
  }
  return XR_SUCCESS;
}

XrResult XRAPI_CALL getCurrentInteractionProfile(XrSession h, XrPath, XrInteractionProfileState* st) {
  Instance& in = *sess(h)->instance;
  // The hand asked about is not looked at: both hands hold the same emulated controller.
  st->interactionProfile = in.suggested.count(kProfile) ? in.path(kProfile) : XR_NULL_PATH;
  return XR_SUCCESS;
}

XrResult XRAPI_CALL syncActions(XrSession h, const XrActionsSyncInfo*) {
  Session* s = sess(h);
  if (!s->running) return XR_ERROR_SESSION_NOT_RUNNING;
  // Without focus the input reads as released. Clearing the previous values together with the
  // current ones also keeps a button held at that moment from showing up as a change. The result
  // is a success code, so callers that test only for failure carry on.
  if (s->state != XR_SESSION_STATE_FOCUSED) {
    for (ActionSet* set : s->attached)
      for (auto& a : set->actions) a->previous = a->value = {};
    return XR_SESSION_NOT_FOCUSED;
  }
  for (ActionSet* set : s->attached)
    for (auto& a : set->actions)
      for (size_t hand = 0; hand < 2; ++hand) {
        // The old value has to be saved before the new one is stored, or the getters could not
        // tell that something changed since the last sync.
        a->previous[hand] = a->value[hand];
        glm::vec2 v{0, 0};
        for (const auto& c : a->controls[hand]) {
          // A control the script has not set yet is missing from the map and adds nothing.
          auto it = s->controls[hand].find(c);
          if (it != s->controls[hand].end()) v = glm::max(v, it->second);
        }
        a->value[hand] = v;
      }
  return XR_SUCCESS;
}

// Any path other than the right hand counts as left, so an action read without a subaction path
// gives the left hand's state.
size_t handOf(const Instance& in, XrPath sub) {
  return in.pathText(sub) == "/user/hand/right" ? 1 : 0;
}

XrResult XRAPI_CALL getBoolean(XrSession h, const XrActionStateGetInfo* gi, XrActionStateBoolean* st) {
  auto* a = reinterpret_cast<Action*>(gi->action);
  const size_t hand = handOf(*sess(h)->instance, gi->subactionPath);
  // Active means that the hand has a bound control, whatever its value is.
  st->isActive = !a->controls[hand].empty();
  st->currentState = a->value[hand].x > 0.5f;
  // Compares pressed with pressed, not the raw values: going from 0.6 to 0.9 is no change, going
  // from 0.4 to 0.6 is one.
  st->changedSinceLastSync = (a->previous[hand].x > 0.5f) != (a->value[hand].x > 0.5f);
  st->lastChangeTime = sess(h)->displayTime;
  return XR_SUCCESS;
}

XrResult XRAPI_CALL getFloat(XrSession h, const XrActionStateGetInfo* gi, XrActionStateFloat* st) {
  auto* a = reinterpret_cast<Action*>(gi->action);
  const size_t hand = handOf(*sess(h)->instance, gi->subactionPath);
  st->isActive = !a->controls[hand].empty();
  st->currentState = a->value[hand].x;
  // Unlike the boolean form, any difference in value counts, so 0.6 to 0.9 is a change here.
  st->changedSinceLastSync = a->previous[hand].x != a->value[hand].x;
  st->lastChangeTime = sess(h)->displayTime;
  return XR_SUCCESS;
}

XrResult XRAPI_CALL getVector2(XrSession h, const XrActionStateGetInfo* gi, XrActionStateVector2f* st) {
  auto* a = reinterpret_cast<Action*>(gi->action);
  const size_t hand = handOf(*sess(h)->instance, gi->subactionPath);
  st->isActive = !a->controls[hand].empty();
  st->currentState = {a->value[hand].x, a->value[hand].y};
  // A change on one axis is enough.
  st->changedSinceLastSync = a->previous[hand] != a->value[hand];
  st->lastChangeTime = sess(h)->displayTime;
  return XR_SUCCESS;
}

// Tells only whether the hand has a binding. The pose itself comes from locateSpace, through a
// space made by createActionSpace.
XrResult XRAPI_CALL getPose(XrSession h, const XrActionStateGetInfo* gi, XrActionStatePose* st) {
  auto* a = reinterpret_cast<Action*>(gi->action);
  st->isActive = !a->controls[handOf(*sess(h)->instance, gi->subactionPath)].empty();
  return XR_SUCCESS;
}

// A vibration counts when it reaches a bound control of a vibration action.
XrResult XRAPI_CALL applyHaptic(XrSession h, const XrHapticActionInfo* info, const XrHapticBaseHeader* header) {
  Instance& in = *sess(h)->instance;
  if (!info || !header || header->type != XR_TYPE_HAPTIC_VIBRATION) return XR_ERROR_VALIDATION_FAILURE;
  auto* a = reinterpret_cast<Action*>(info->action);
  if (a->type != XR_ACTION_TYPE_VIBRATION_OUTPUT) {
    // Written to the report as well as returned, so a test notices even when the program ignores
    // the result.
    in.misuse("xrApplyHapticFeedback on an action that is not a vibration output");
    return XR_ERROR_ACTION_TYPE_MISMATCH;
  }
  const size_t hand = handOf(in, info->subactionPath);
  // A vibration for an unbound hand succeeds, as OpenXR has it, but is left out of the count.
  if (a->controls[hand].empty()) return XR_SUCCESS;
  ++in.report.haptics;
  in.report.hapticHands.push_back(hand == 0 ? "left" : "right");
  return XR_SUCCESS;
}

// Vibrations are counted, not played, so there is nothing to stop.
XrResult XRAPI_CALL stopHaptic(XrSession, const XrHapticActionInfo*) { return XR_SUCCESS; }

// ---- session

XrResult XRAPI_CALL createSession(XrInstance h, const XrSessionCreateInfo* info, XrSession* out) {
  Instance* in = inst(h);
  // An instance holds one session at a time; destroySession makes room for the next.
  if (in->session) return XR_ERROR_LIMIT_REACHED;
  std::string binding;
  // The graphics binding comes somewhere in the chain of `next` structures. Their common head
  // gives type and next, and the type tells which structure it is safe to cast to; unknown ones
  // are passed over. If both kinds are present, the later one is reported.
  for (auto* n = static_cast<const XrBaseInStructure*>(info->next); n; n = n->next) {
    if (n->type == XR_TYPE_GRAPHICS_BINDING_EGL_MNDX) {
      const auto* b = reinterpret_cast<const XrGraphicsBindingEGLMNDX*>(n);
      if (!b->display || !b->context || !b->getProcAddress) return XR_ERROR_VALIDATION_FAILURE;
      binding = "egl";
    } else if (n->type == XR_TYPE_GRAPHICS_BINDING_OPENGL_XLIB_KHR) {
      const auto* b = reinterpret_cast<const XrGraphicsBindingOpenGLXlibKHR*>(n);
      if (!b->xDisplay || !b->glxContext) return XR_ERROR_VALIDATION_FAILURE;
      binding = "xlib";
    }
  }
  if (binding.empty()) return XR_ERROR_GRAPHICS_DEVICE_INVALID;
  if (!in->report.requirementsChecked) return XR_ERROR_GRAPHICS_REQUIREMENTS_CALL_MISSING;
  // Refusal on the script's order comes after the real checks, so a program's own mistakes are
  // answered with their own errors first.
  if (in->script.refuseGraphics) return XR_ERROR_GRAPHICS_DEVICE_INVALID;
  auto s = std::make_unique<Session>();
  s->instance = in;
  s->binding = binding;
  s->displayTime = kTimeBase;
  // Where things are until the script moves them: the head 1.6 m up, the hands 1.2 m up, 0.2 m to
  // either side and 0.3 m ahead, forward being -z.
  s->head.position = {0, 1.6f, 0};
  s->hands[0].position = {-0.2f, 1.2f, -0.3f};
  s->hands[1].position = {0.2f, 1.2f, -0.3f};
  in->report.binding = binding;
  in->session = std::move(s);
  // Both states are queued at once. The program learns of READY by polling and answers it with
  // beginSession.
  in->queueState(*in->session, XR_SESSION_STATE_IDLE);
  in->queueState(*in->session, XR_SESSION_STATE_READY);
  *out = reinterpret_cast<XrSession>(in->session.get());
  return XR_SUCCESS;
}

// Saves what endFrame last noted for the left eye: the image as a PNG if the variable names a
// file, and the covered share of the depth image in the report. It has to run while those images
// still exist. Clearing the pointers makes a second call do nothing, as when destroySwapchain has
// already saved the picture before the session goes.
void saveLeftEye(Session& s) {
  const char* file = std::getenv("FP_XR_TEST_LEFT_EYE");
  if (file && *file && s.leftEye) writeImagePng(*s.leftEye, s.leftEyeImage, file);
  s.leftEye = nullptr;
  if (s.leftDepth) s.instance->report.leftDepthCovered = depthCovered(*s.leftDepth, s.leftDepthImage);
  s.leftDepth = nullptr;
}

XrResult XRAPI_CALL destroySession(XrSession h) {
  Session* s = sess(h);
  // Fetched now because reset() below destroys `s`, while the report still has to be written.
  Instance* in = s->instance;
  saveLeftEye(*s);
  // Freed only after the left eye is saved, which reads from these images.
  for (auto& sc : s->swapchains) freeImages(*sc);
  in->session.reset();
  in->writeReport();
  return XR_SUCCESS;
}

XrResult XRAPI_CALL beginSession(XrSession h, const XrSessionBeginInfo* info) {
  Session* s = sess(h);
  if (s->running) return XR_ERROR_SESSION_RUNNING;
  // READY is required, so a session that has stopped cannot begin again from IDLE.
  if (s->state != XR_SESSION_STATE_READY) return XR_ERROR_SESSION_NOT_READY;
  if (info->primaryViewConfigurationType != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO)
    return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
  s->running = true;
  Instance& in = *s->instance;
  // The whole way up to FOCUSED is queued at once; the program sees the steps one by one as it
  // polls.
  in.queueState(*s, XR_SESSION_STATE_SYNCHRONIZED);
  in.queueState(*s, XR_SESSION_STATE_VISIBLE);
  in.queueState(*s, XR_SESSION_STATE_FOCUSED);
  return XR_SUCCESS;
}

XrResult XRAPI_CALL endSession(XrSession h) {
  Session* s = sess(h);
  if (!s->running) return XR_ERROR_SESSION_NOT_RUNNING;
  // A program may end the session only after it was told to stop, by the script or by its own
  // requestExitSession.
  if (s->state != XR_SESSION_STATE_STOPPING) return XR_ERROR_SESSION_NOT_STOPPING;
  s->running = false;
  Instance& in = *s->instance;
  in.queueState(*s, XR_SESSION_STATE_IDLE);
  // EXITING follows only when an exit was asked for; otherwise the session rests in IDLE.
  if (s->exitRequested) in.queueState(*s, XR_SESSION_STATE_EXITING);
  return XR_SUCCESS;
}

XrResult XRAPI_CALL requestExitSession(XrSession h) {
  Session* s = sess(h);
  if (!s->running) return XR_ERROR_SESSION_NOT_RUNNING;
  s->exitRequested = true;
  // The session goes on running until the program answers STOPPING with endSession.
  s->instance->queueState(*s, XR_SESSION_STATE_STOPPING);
  return XR_SUCCESS;
}

// ---- spaces

XrResult XRAPI_CALL enumerateReferenceSpaces(XrSession, uint32_t capacity, uint32_t* count, XrReferenceSpaceType* t) {
  *count = 3;
  if (capacity >= 3) {
    t[0] = XR_REFERENCE_SPACE_TYPE_VIEW;
    t[1] = XR_REFERENCE_SPACE_TYPE_LOCAL;
    t[2] = XR_REFERENCE_SPACE_TYPE_STAGE;
  }
  return XR_SUCCESS;
}

// Shared by both kinds of space. The session takes ownership, and the handle is taken from the
// pointer before the move empties it.
XrSpace addSpace(Session* s, std::unique_ptr<Space> sp, const XrPosef& offset) {
  sp->session = s;
  sp->offsetPosition = {offset.position.x, offset.position.y, offset.position.z};
  // glm's constructor takes w first, whereas OpenXR stores x, y, z, w.
  sp->offsetRotation = glm::quat(offset.orientation.w, offset.orientation.x, offset.orientation.y, offset.orientation.z);
  auto h = reinterpret_cast<XrSpace>(sp.get());
  s->spaces.push_back(std::move(sp));
  return h;
}

XrResult XRAPI_CALL createReferenceSpace(XrSession h, const XrReferenceSpaceCreateInfo* info, XrSpace* out) {
  auto sp = std::make_unique<Space>();
  switch (info->referenceSpaceType) {
    case XR_REFERENCE_SPACE_TYPE_VIEW: sp->kind = Space::Kind::View; break;
    case XR_REFERENCE_SPACE_TYPE_LOCAL: sp->kind = Space::Kind::Local; break;
    case XR_REFERENCE_SPACE_TYPE_STAGE: sp->kind = Space::Kind::Stage; break;
    // Returning here drops the unfinished space, which the session does not own yet.
    default: return XR_ERROR_REFERENCE_SPACE_UNSUPPORTED;
  }
  *out = addSpace(sess(h), std::move(sp), info->poseInReferenceSpace);
  return XR_SUCCESS;
}

XrResult XRAPI_CALL createActionSpace(XrSession h, const XrActionSpaceCreateInfo* info, XrSpace* out) {
  auto sp = std::make_unique<Space>();
  sp->kind = Space::Kind::Hand;
  // The action itself is not looked at, only the hand, so a grip and an aim action of one hand get
  // the same pose.
  sp->hand = static_cast<int>(handOf(*sess(h)->instance, info->subactionPath));
  *out = addSpace(sess(h), std::move(sp), info->poseInActionSpace);
  return XR_SUCCESS;
}

XrResult XRAPI_CALL destroySpace(XrSpace h) {
  auto* sp = reinterpret_cast<Space*>(h);
  auto& list = sp->session->spaces;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == sp) {
      // Erasing the owning pointer frees the space, and its handle ends with it.
      list.erase(it);
      break;
    }
  return XR_SUCCESS;
}

XrResult XRAPI_CALL locateSpace(XrSpace target, XrSpace base, XrTime time, XrSpaceLocation* loc) {
  if (time <= 0) return XR_ERROR_TIME_INVALID;
  const auto* t = reinterpret_cast<const Space*>(target);
  const auto* b = reinterpret_cast<const Space*>(base);
  Session& s = *t->session;
  // The conditional picks one of the two counters and the increment applies to it. A test can see
  // from them whether the program locates at the predicted time. The poses do not depend on
  // `time`: they are the ones the script has reached.
  ++(time == s.displayTime ? s.instance->report.locatesAtDisplayTime : s.instance->report.locatesAtOtherTimes);
  // Without head tracking whatever involves the head has no valid pose, but the call still
  // succeeds, so the program has to read the flags. A hand located against the stage is not
  // affected.
  if (!s.headTracked && (t->kind == Space::Kind::View || b->kind == Space::Kind::View)) {
    loc->pose = toXr(Pose{});
    loc->locationFlags = 0;
    return XR_SUCCESS;
  }
  // With an unturned head at height 1.6 and no offsets, View in Stage gives y = 1.6 and Stage in
  // View gives y = -1.6.
  loc->pose = toXr(relative(worldPose(*b), worldPose(*t)));
  loc->locationFlags = XR_SPACE_LOCATION_POSITION_VALID_BIT | XR_SPACE_LOCATION_ORIENTATION_VALID_BIT |
                       XR_SPACE_LOCATION_POSITION_TRACKED_BIT | XR_SPACE_LOCATION_ORIENTATION_TRACKED_BIT;
  return XR_SUCCESS;
}

XrResult XRAPI_CALL locateViews(XrSession h, const XrViewLocateInfo* info, XrViewState* state, uint32_t capacity,
                                uint32_t* count, XrView* views) {
  Session* s = sess(h);
  *count = 2;
  if (capacity == 0) return XR_SUCCESS;
  if (capacity < 2) return XR_ERROR_SIZE_INSUFFICIENT;
  if (info->displayTime <= 0) return XR_ERROR_TIME_INVALID;
  // Taken once, as both eyes are expressed in the same space.
  const Pose base = worldPose(*reinterpret_cast<const Space*>(info->space));
  for (int i = 0; i < 2; ++i) {
    Pose eye = s->head;
    // The shift runs along the head's own x axis, so the eyes turn with it. For the starting head
    // the left eye is at (-0.032, 1.6, 0) in world terms.
    eye.position += s->head.rotation * glm::vec3(i == 0 ? -kHalfIpd : kHalfIpd, 0, 0);
    views[i].pose = toXr(relative(base, eye));
    // Angles in radians, in the order left, right, up, down; left and down are negative.
    views[i].fov = {-0.8f, 0.8f, 0.7f, -0.7f};
  }
  // With tracking lost the poses above are still filled in from the last head pose, and the empty
  // flags say not to rely on them.
  state->viewStateFlags = s->headTracked ? XR_VIEW_STATE_POSITION_VALID_BIT | XR_VIEW_STATE_ORIENTATION_VALID_BIT |
                                              XR_VIEW_STATE_POSITION_TRACKED_BIT | XR_VIEW_STATE_ORIENTATION_TRACKED_BIT
                                        : 0;
  return XR_SUCCESS;
}

// ---- swapchains

XrResult XRAPI_CALL enumerateSwapchainFormats(XrSession, uint32_t capacity, uint32_t* count, int64_t* formats) {
  // OpenXR lists formats in order of the runtime's preference, so sRGB colour comes before linear,
  // and 24-bit depth before float.
  const int64_t list[] = {kSrgb8Alpha8, kRgba8, kDepth24, kDepth32F};
  *count = 4;
  if (capacity == 0) return XR_SUCCESS;
  if (capacity < 4) return XR_ERROR_SIZE_INSUFFICIENT;
  std::copy(std::begin(list), std::end(list), formats);
  return XR_SUCCESS;
}

XrResult XRAPI_CALL createSwapchain(XrSession h, const XrSwapchainCreateInfo* info, XrSwapchain* out) {
  Session* s = sess(h);
  const int64_t f = info->format;
  if (f != kSrgb8Alpha8 && f != kRgba8 && f != kDepth24 && f != kDepth32F) return XR_ERROR_SWAPCHAIN_FORMAT_UNSUPPORTED;
  // Just plain images are supported: one layer, one face, one mip level, and no side of zero
  // length.
  if (info->width == 0 || info->height == 0 || info->arraySize != 1 || info->faceCount != 1 || info->mipCount != 1)
    return XR_ERROR_VALIDATION_FAILURE;
  auto sc = std::make_unique<Swapchain>();
  sc->session = s;
  sc->format = f;
  sc->width = static_cast<int>(info->width);
  sc->height = static_cast<int>(info->height);
  // With three images the indices from acquireImage run 0, 1, 2, 0 and so on.
  makeImages(*sc, 3);
  // Lets a test check which formats the program chose, in order of creation.
  s->instance->report.swapchainFormats.push_back(f);
  *out = reinterpret_cast<XrSwapchain>(sc.get());
  s->swapchains.push_back(std::move(sc));
  return XR_SUCCESS;
}

XrResult XRAPI_CALL destroySwapchain(XrSwapchain h) {
  auto* sc = reinterpret_cast<Swapchain*>(h);
  Session* s = sc->session;
  // The picture has to be read before freeImages takes it away.
  if (s->leftEye == sc) saveLeftEye(*s);
  freeImages(*sc);
  for (auto it = s->swapchains.begin(); it != s->swapchains.end(); ++it)
    if (it->get() == sc) {
      s->swapchains.erase(it);
      break;
    }
  return XR_SUCCESS;
}

XrResult XRAPI_CALL enumerateSwapchainImages(XrSwapchain h, uint32_t capacity, uint32_t* count,
                                             XrSwapchainImageBaseHeader* images) {
  auto* sc = reinterpret_cast<Swapchain*>(h);
  *count = static_cast<uint32_t>(sc->images.size());
  if (capacity == 0) return XR_SUCCESS;
  if (capacity < sc->images.size()) return XR_ERROR_SIZE_INSUFFICIENT;
  auto* gl = reinterpret_cast<XrSwapchainImageOpenGLKHR*>(images);
  for (size_t i = 0; i < sc->images.size(); ++i) {
    // OpenXR has the caller set the type of each element beforehand; it shows that the array
    // really consists of OpenGL image structures and can be written as such.
    if (gl[i].type != XR_TYPE_SWAPCHAIN_IMAGE_OPENGL_KHR) return XR_ERROR_VALIDATION_FAILURE;
    gl[i].image = sc->images[i];
  }
  return XR_SUCCESS;
}

XrResult XRAPI_CALL acquireImage(XrSwapchain h, const XrSwapchainImageAcquireInfo*, uint32_t* index) {
  auto* sc = reinterpret_cast<Swapchain*>(h);
  // Several images may be held at once, but no more than exist: with three, a fourth acquire
  // without a release fails.
  if (sc->acquired.size() >= sc->images.size()) return XR_ERROR_CALL_ORDER_INVALID;
  *index = sc->next;
  sc->acquired.push_back(sc->next);
  sc->next = (sc->next + 1) % static_cast<uint32_t>(sc->images.size());
  return XR_SUCCESS;
}

XrResult XRAPI_CALL waitImage(XrSwapchain h, const XrSwapchainImageWaitInfo*) {
  auto* sc = reinterpret_cast<Swapchain*>(h);
  // A wait is for the oldest acquired image, and only one image may be waited for at a time; it
  // must be released before the next wait.
  if (sc->acquired.empty() || sc->waited) return XR_ERROR_CALL_ORDER_INVALID;
  sc->waited = true;
  return XR_SUCCESS;
}

XrResult XRAPI_CALL releaseImage(XrSwapchain h, const XrSwapchainImageReleaseInfo*) {
  auto* sc = reinterpret_cast<Swapchain*>(h);
  // A release needs a wait before it, so the order for each image is acquire, wait, release.
  if (!sc->waited) return XR_ERROR_CALL_ORDER_INVALID;
  sc->waited = false;
  // Images are released in the order they were acquired. endFrame and the saved left eye use this
  // index, so the program's picture counts only once it is released.
  sc->lastReleased = static_cast<int>(sc->acquired.front());
  sc->acquired.erase(sc->acquired.begin());
  return XR_SUCCESS;
}

// ---- frames

XrResult XRAPI_CALL waitFrame(XrSession h, const XrFrameWaitInfo*, XrFrameState* fs) {
  Session* s = sess(h);
  if (!s->running) return XR_ERROR_SESSION_NOT_RUNNING;
  // Noted for the test, but the call goes on as usual.
  if (s->frameWaited) s->instance->misuse("xrWaitFrame twice without xrBeginFrame");
  // From seconds to nanoseconds: 0.5 becomes 500,000,000.
  const auto period = static_cast<XrTime>(s->instance->script.period * 1e9);
  // Worked out from the frame index instead of summed up. With that period and index 2 the time is
  // 2,000,000,000, one second after the base. The clock moves by calls and not by real time, so a
  // script plays the same on a slow machine.
  s->displayTime = kTimeBase + s->frameIndex * period;
  ++s->frameIndex;
  // Has to come after the clock has moved, since it plays events up to displayTime, and before
  // shouldRender is set, since an event may change the session's state.
  playScript(*s);
  s->frameWaited = true;
  fs->predictedDisplayTime = s->displayTime;
  fs->predictedDisplayPeriod = period;
  // A synchronized but invisible session still runs its frame loop; it is only told that drawing
  // is pointless.
  fs->shouldRender = s->state == XR_SESSION_STATE_VISIBLE || s->state == XR_SESSION_STATE_FOCUSED;
  return XR_SUCCESS;
}

XrResult XRAPI_CALL beginFrame(XrSession h, const XrFrameBeginInfo*) {
  Session* s = sess(h);
  if (!s->running) return XR_ERROR_SESSION_NOT_RUNNING;
  // Each begin uses up one wait.
  if (!s->frameWaited) return XR_ERROR_CALL_ORDER_INVALID;
  s->frameWaited = false;
  ++s->instance->report.framesBegun;
  // A frame begun earlier and never ended is dropped in favour of this one. XR_FRAME_DISCARDED is
  // a success code, and the dropped frame stays in framesBegun.
  const bool discarded = s->frameBegun;
  s->frameBegun = true;
  return discarded ? XR_FRAME_DISCARDED : XR_SUCCESS;
}

XrResult XRAPI_CALL endFrame(XrSession h, const XrFrameEndInfo* info) {
  Session* s = sess(h);
  Instance& in = *s->instance;
  if (!s->running) return XR_ERROR_SESSION_NOT_RUNNING;
  if (!s->frameBegun) return XR_ERROR_CALL_ORDER_INVALID;
  // A wrong time is only noted; the frame is still taken.
  if (info->displayTime != s->displayTime) in.misuse("xrEndFrame with a display time not predicted");
  s->frameBegun = false;
  // Ending a frame without layers is allowed, for instance when shouldRender was false. It is not
  // counted as submitted.
  if (info->layerCount == 0) return XR_SUCCESS;
  ++in.report.framesSubmitted;
  for (uint32_t i = 0; i < info->layerCount; ++i) {
    // Other kinds of layer are accepted but not examined.
    if (info->layers[i]->type != XR_TYPE_COMPOSITION_LAYER_PROJECTION) continue;
    const auto* p = reinterpret_cast<const XrCompositionLayerProjection*>(info->layers[i]);
    if (p->viewCount == 2) ++in.report.framesWithTwoViews;
    bool depth = false;
    for (uint32_t v = 0; v < p->viewCount; ++v) {
      auto* sc = reinterpret_cast<Swapchain*>(p->views[v].subImage.swapchain);
      // A negative index means that no image of this swapchain has been released yet, so there is
      // nothing to show.
      if (!sc || sc->lastReleased < 0) {
        in.misuse("a projection view with no released image");
        return XR_ERROR_LAYER_INVALID;
      }
      // View 0 is the left eye. Only the swapchain and index are kept here, each frame replacing
      // the last; saveLeftEye reads the pixels later.
      if (v == 0) {
        s->leftEye = sc;
        s->leftEyeImage = sc->lastReleased;
      }
      // Depth info hangs on the view's `next` chain, one per eye.
      for (auto* n = static_cast<const XrBaseInStructure*>(p->views[v].next); n; n = n->next) {
        if (n->type != XR_TYPE_COMPOSITION_LAYER_DEPTH_INFO_KHR) continue;
        depth = true;
        const auto* di = reinterpret_cast<const XrCompositionLayerDepthInfoKHR*>(n);
        auto* dsc = reinterpret_cast<Swapchain*>(di->subImage.swapchain);
        // Written as a negation so that a range that is not a number fails too; equal or reversed
        // distances are refused as well.
        if (!dsc || dsc->lastReleased < 0 || !(di->nearZ < di->farZ)) {
          in.misuse("a depth view with no released image or no depth range");
          return XR_ERROR_LAYER_INVALID;
        }
        if (v == 0) {
          s->leftDepth = dsc;
          s->leftDepthImage = dsc->lastReleased;
        }
      }
    }
    // Counted once per layer, even when both views bring depth.
    if (depth) {
      if (!in.depthEnabled) in.misuse("depth info without XR_KHR_composition_layer_depth");
      ++in.report.framesWithDepth;
    }
  }
  return XR_SUCCESS;
}

// ---- dispatch

XrResult XRAPI_CALL getInstanceProcAddr(XrInstance instance, const char* name, PFN_xrVoidFunction* fn);

// Makes the name string and the table entry from one pair. The cast hides the signature from the
// compiler, so each function must match its OpenXR prototype exactly, as the caller casts the
// pointer back to that type.
#define FP_XR_FN(api, impl) {#api, reinterpret_cast<PFN_xrVoidFunction>(&impl)}
// Built on the first call and kept from then on. The keys are string literals, so the views into
// them stay valid.
const std::unordered_map<std::string_view, PFN_xrVoidFunction>& table() {
  static const std::unordered_map<std::string_view, PFN_xrVoidFunction> t = {
      FP_XR_FN(xrGetInstanceProcAddr, getInstanceProcAddr),
      FP_XR_FN(xrEnumerateInstanceExtensionProperties, enumerateInstanceExtensionProperties),
      FP_XR_FN(xrEnumerateApiLayerProperties, enumerateApiLayerProperties),
      FP_XR_FN(xrCreateInstance, createInstance),
      FP_XR_FN(xrDestroyInstance, destroyInstance),
      FP_XR_FN(xrGetInstanceProperties, getInstanceProperties),
      FP_XR_FN(xrResultToString, resultToString),
      FP_XR_FN(xrStructureTypeToString, structureTypeToString),
      FP_XR_FN(xrPollEvent, pollEvent),
      FP_XR_FN(xrGetSystem, getSystem),
      FP_XR_FN(xrGetSystemProperties, getSystemProperties),
      FP_XR_FN(xrEnumerateViewConfigurations, enumerateViewConfigurations),
      FP_XR_FN(xrEnumerateViewConfigurationViews, enumerateViewConfigurationViews),
      FP_XR_FN(xrEnumerateEnvironmentBlendModes, enumerateEnvironmentBlendModes),
      FP_XR_FN(xrStringToPath, stringToPath),
      FP_XR_FN(xrPathToString, pathToString),
      FP_XR_FN(xrGetOpenGLGraphicsRequirementsKHR, getOpenGLGraphicsRequirements),
      FP_XR_FN(xrCreateActionSet, createActionSet),
      FP_XR_FN(xrDestroyActionSet, destroyActionSet),
      FP_XR_FN(xrCreateAction, createAction),
      FP_XR_FN(xrDestroyAction, destroyAction),
      FP_XR_FN(xrSuggestInteractionProfileBindings, suggestBindings),
      FP_XR_FN(xrAttachSessionActionSets, attachActionSets),
      FP_XR_FN(xrGetCurrentInteractionProfile, getCurrentInteractionProfile),
      FP_XR_FN(xrSyncActions, syncActions),
      FP_XR_FN(xrGetActionStateBoolean, getBoolean),
      FP_XR_FN(xrGetActionStateFloat, getFloat),
      FP_XR_FN(xrGetActionStateVector2f, getVector2),
      FP_XR_FN(xrGetActionStatePose, getPose),
      FP_XR_FN(xrApplyHapticFeedback, applyHaptic),
      FP_XR_FN(xrStopHapticFeedback, stopHaptic),
      FP_XR_FN(xrCreateSession, createSession),
      FP_XR_FN(xrDestroySession, destroySession),
      FP_XR_FN(xrBeginSession, beginSession),
      FP_XR_FN(xrEndSession, endSession),
      FP_XR_FN(xrRequestExitSession, requestExitSession),
      FP_XR_FN(xrEnumerateReferenceSpaces, enumerateReferenceSpaces),
      FP_XR_FN(xrCreateReferenceSpace, createReferenceSpace),
      FP_XR_FN(xrCreateActionSpace, createActionSpace),
      FP_XR_FN(xrDestroySpace, destroySpace),
      FP_XR_FN(xrLocateSpace, locateSpace),
      FP_XR_FN(xrLocateViews, locateViews),
      FP_XR_FN(xrEnumerateSwapchainFormats, enumerateSwapchainFormats),
      FP_XR_FN(xrCreateSwapchain, createSwapchain),
      FP_XR_FN(xrDestroySwapchain, destroySwapchain),
      FP_XR_FN(xrEnumerateSwapchainImages, enumerateSwapchainImages),
      FP_XR_FN(xrAcquireSwapchainImage, acquireImage),
      FP_XR_FN(xrWaitSwapchainImage, waitImage),
      FP_XR_FN(xrReleaseSwapchainImage, releaseImage),
      FP_XR_FN(xrWaitFrame, waitFrame),
      FP_XR_FN(xrBeginFrame, beginFrame),
      FP_XR_FN(xrEndFrame, endFrame),
  };
  return t;
}
#undef FP_XR_FN

XrResult XRAPI_CALL getInstanceProcAddr(XrInstance, const char* name, PFN_xrVoidFunction* fn) {
  // The instance plays no part, so calls needed before one exists, such as xrCreateInstance, are
  // found the same way. An unknown name also clears the caller's pointer, so no stale address is
  // left in it.
  auto it = table().find(name);
  if (it == table().end()) {
    *fn = nullptr;
    return XR_ERROR_FUNCTION_UNSUPPORTED;
  }
  *fn = it->second;
  return XR_SUCCESS;
}

}  // namespace
}  // namespace fp::xrtest

// The loader looks this function up by name, so it needs C linkage and default visibility even in
// a library built with hidden symbols. Interface 1 is the one spoken here: a loader that supports
// 1 to 2 is accepted, one that starts at 2 is turned away. Nothing is written to the request until
// all checks have passed.
extern "C" __attribute__((visibility("default"))) XrResult XRAPI_CALL
xrNegotiateLoaderRuntimeInterface(const XrNegotiateLoaderInfo* loader, XrNegotiateRuntimeRequest* request) {
  if (!loader || !request || loader->structType != XR_LOADER_INTERFACE_STRUCT_LOADER_INFO ||
      request->structType != XR_LOADER_INTERFACE_STRUCT_RUNTIME_REQUEST || loader->minInterfaceVersion > 1 ||
      loader->maxInterfaceVersion < 1)
    return XR_ERROR_INITIALIZATION_FAILED;
  request->runtimeInterfaceVersion = 1;
  request->runtimeApiVersion = XR_CURRENT_API_VERSION;
  // From here on the loader reaches every other entry point through this function.
  request->getInstanceProcAddr = &fp::xrtest::getInstanceProcAddr;
  return XR_SUCCESS;
}
