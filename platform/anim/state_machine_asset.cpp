/*
 * Builds a StateMachineAsset from JSON and refuses the whole input at the first error.
 * parseStateMachine reads parameters, clips, states, the default state and transitions in that
 * order, because the later readers turn names into indices of lists filled earlier. Last, it
 * gathers the distinct part paths and maps the tracks to them. Failed checks go through fail,
 * whose exception carries the reason and the place, and the asset is handed out only when
 * complete.
 */
#include "platform/anim/state_machine_asset.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace fp {

namespace {

using nlohmann::json;

// `at` is the path to the offending value, such as /states/2/clip. As this does not return,
// functions that end in it need no value after it.
[[noreturn]] void fail(const std::string& at, const std::string& reason) { throw AnimationAssetError(reason, at); }

// Turns a misspelt key into an error, where it would otherwise be ignored and leave a default in
// force. Callers check first that j is an object.
void onlyKeys(const json& j, const std::string& at, std::initializer_list<std::string_view> keys) {
  for (auto& [k, _] : j.items())
    if (std::find(keys.begin(), keys.end(), k) == keys.end()) fail(at + "/" + k, "unknown key '" + k + "'");
}

// Whole numbers are accepted as well, so a length may be written as 2. `what` completes the
// message.
float number(const json& j, const std::string& at, const char* what) {
  if (!j.is_number()) fail(at, std::string("expected ") + what);
  const double v = j.get<double>();
  if (!std::isfinite(v)) fail(at, std::string("expected a finite ") + what);
  return static_cast<float>(v);
}

// Null means the key is absent. A key that is present with a JSON null gives a pointer to that
// null, which the caller's type check then refuses. The pointer leads into j and lives no longer
// than it.
const json* member(const json& j, const char* key) {
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

// Reads one channel of a track; `convert` turns the three numbers into the stored type. An empty
// list is refused: to leave a channel unmoved, its key is left out, and AnimationClip::sample then
// gives zero offset, no rotation or scale 1.
template <class T, class Convert>
std::vector<Keyframe<T>> readKeys(const json& j, const std::string& at, float length, Convert convert) {
  if (!j.is_array() || j.empty()) fail(at, "expected a list of keys [time, x, y, z]");
  std::vector<Keyframe<T>> keys;
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string ka = at + "/" + std::to_string(i);
    const json& k = j[i];
    if (!k.is_array() || k.size() != 4) fail(ka, "a key is [time, x, y, z]");
    Keyframe<T> key;
    key.time = number(k[0], ka + "/0", "time");
    // Both ends are allowed: a clip of length 2 may have keys at 0 and at 2.
    if (key.time < 0 || key.time > length) fail(ka + "/0", "key time outside the clip's length");
    // The search in AnimationClip's sampling needs sorted keys, and equal times would leave no
    // span to divide by. Times 0, 0.5, 0.5 fail at the third key, with a path ending in /2/0.
    if (!keys.empty() && key.time <= keys.back().time) fail(ka + "/0", "key times must increase");
    Vec3 v(number(k[1], ka + "/1", "number"), number(k[2], ka + "/2", "number"), number(k[3], ka + "/3", "number"));
    key.value = convert(v);
    keys.push_back(key);
  }
  return keys;
}

AnimationClip readClip(const std::string& name, const json& j, const std::string& at) {
  if (!j.is_object()) fail(at, "a clip is an object");
  onlyKeys(j, at, {"length", "loop", "interpolation", "tracks", "events"});
  AnimationClip c;
  c.name = name;
  const json* len = member(j, "length");
  if (!len) fail(at + "/length", "a clip needs a length");
  // Read before tracks and events, because their times are checked against it.
  c.length = number(*len, at + "/length", "length in seconds");
  if (c.length <= 0) fail(at + "/length", "a clip's length must be above 0");
  if (const json* l = member(j, "loop")) {
    if (!l->is_boolean()) fail(at + "/loop", "expected true or false");
    c.loop = l->get<bool>();
  }
  if (const json* in = member(j, "interpolation")) {
    if (*in == "linear") c.interpolation = Interpolation::Linear;
    else if (*in == "smooth") c.interpolation = Interpolation::Smooth;
    else fail(at + "/interpolation", "expected \"linear\" or \"smooth\"");
  }
  if (const json* tracks = member(j, "tracks")) {
    if (!tracks->is_object()) fail(at + "/tracks", "tracks are an object of part paths");
    // Part paths are the keys of an object, so one clip has at most one track for a part.
    for (auto& [part, t] : tracks->items()) {
      const std::string ta = at + "/tracks/" + part;
      if (part.empty()) fail(ta, "an empty part path");
      if (!t.is_object()) fail(ta, "a track is an object");
      onlyKeys(t, ta, {"position", "rotation", "scale"});
      PartTrack tr;
      tr.part = part;
      // Positions and scales are stored as read; rotations are converted once here, so that
      // sampling can interpolate quaternions directly.
      auto same = [](Vec3 v) { return v; };
      if (const json* p = member(t, "position")) tr.position = readKeys<Vec3>(*p, ta + "/position", c.length, same);
      if (const json* r = member(t, "rotation"))
        tr.rotation = readKeys<Quat>(*r, ta + "/rotation", c.length, [](Vec3 e) { return quatFromEuler(e); });
      if (const json* s = member(t, "scale")) tr.scale = readKeys<Vec3>(*s, ta + "/scale", c.length, same);
      c.tracks.push_back(std::move(tr));
    }
  }
  // Events may stand in any order in the file. Paths in errors use the file's positions, since
  // sorting comes after the checks.
  if (const json* events = member(j, "events")) {
    if (!events->is_array()) fail(at + "/events", "events are a list");
    for (size_t i = 0; i < events->size(); ++i) {
      const std::string ea = at + "/events/" + std::to_string(i);
      const json& e = (*events)[i];
      if (!e.is_object()) fail(ea, "an event is {\"time\", \"op\"}");
      onlyKeys(e, ea, {"time", "op"});
      ClipEvent ev;
      const json* t = member(e, "time");
      if (!t) fail(ea + "/time", "an event needs a time");
      ev.time = number(*t, ea + "/time", "time");
      if (ev.time < 0 || ev.time > c.length) fail(ea + "/time", "event time outside the clip's length");
      const json* op = member(e, "op");
      if (!op || !op->is_string() || op->get<std::string>().empty()) fail(ea + "/op", "an event needs an operation name");
      ev.op = op->get<std::string>();
      c.events.push_back(std::move(ev));
    }
    // Stable, so events at the same time keep their file order: times 0.8, 0.2, 0.2 become the
    // second, the third, then the first.
    std::stable_sort(c.events.begin(), c.events.end(), [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  }
  return c;
}

// Needs the clips to be read already; the result is an index into a.clips.
size_t clipIndex(const StateMachineAsset& a, const json& j, const std::string& at) {
  if (!j.is_string()) fail(at, "expected a clip name");
  const auto n = j.get<std::string>();
  for (size_t i = 0; i < a.clips.size(); ++i)
    if (a.clips[i].name == n) return i;
  fail(at, "no clip '" + n + "'");
}

// Resolves a name and checks its type in one step, so a blend cannot be tied to a trigger, nor a
// "consumes" entry to a float. `what` is the type as worded in the message.
size_t parameterOfType(const StateMachineAsset& a, const json& j, const std::string& at, ParameterType type,
                       const char* what) {
  if (!j.is_string()) fail(at, "expected a parameter name");
  auto p = a.findParameter(j.get<std::string>());
  if (!p) fail(at, "no parameter '" + j.get<std::string>() + "'");
  if (a.parameters[*p].type != type) fail(at, "parameter '" + j.get<std::string>() + "' is not " + what);
  return *p;
}

StateDef readState(const StateMachineAsset& a, const json& j, const std::string& at) {
  if (!j.is_object()) fail(at, "a state is an object");
  onlyKeys(j, at, {"name", "clip", "blend", "speed", "speedParameter", "behaviours", "consumes"});
  StateDef s;
  const json* n = member(j, "name");
  if (!n || !n->is_string() || n->get<std::string>().empty()) fail(at + "/name", "a state needs a name");
  s.name = n->get<std::string>();
  // a.states holds just the states read before this one, so the later of two equal names is the
  // one reported.
  if (a.findState(s.name)) fail(at + "/name", "a second state named '" + s.name + "'");
  const json* clip = member(j, "clip");
  const json* blend = member(j, "blend");
  // Having neither is accepted; both members then keep their defaults.
  if (clip && blend) fail(at, "a state plays a clip or a blend, not both");
  if (clip) s.clip = clipIndex(a, *clip, at + "/clip");
  if (blend) {
    const std::string ba = at + "/blend";
    if (!blend->is_object()) fail(ba, "a blend is {\"parameter\", \"clips\"}");
    onlyKeys(*blend, ba, {"parameter", "clips"});
    const json* p = member(*blend, "parameter");
    if (!p) fail(ba + "/parameter", "a blend needs a float parameter");
    s.blendParameter = parameterOfType(a, *p, ba + "/parameter", ParameterType::Float, "a float");
    const json* clips = member(*blend, "clips");
    if (!clips || !clips->is_array() || clips->empty()) fail(ba + "/clips", "a blend needs a list of [clip, threshold]");
    for (size_t i = 0; i < clips->size(); ++i) {
      const std::string pa = ba + "/clips/" + std::to_string(i);
      const json& e = (*clips)[i];
      if (!e.is_array() || e.size() != 2) fail(pa, "a blend point is [clip, threshold]");
      // The file gives [clip, threshold], while BlendPoint takes the threshold first.
      BlendPoint bp{number(e[1], pa + "/1", "threshold"), clipIndex(a, e[0], pa + "/0")};
      // Thresholds 0, 1, 1 fail at the third point, with a path ending in /clips/2/1; the first
      // point has nothing to be compared with.
      if (!s.blend.empty() && bp.threshold <= s.blend.back().threshold) fail(pa + "/1", "thresholds must increase");
      s.blend.push_back(bp);
    }
  }
  if (const json* sp = member(j, "speed")) {
    s.speed = number(*sp, at + "/speed", "speed");
    // 0 is allowed.
    if (s.speed < 0) fail(at + "/speed", "a state's speed is not negative");
  }
  if (const json* sp = member(j, "speedParameter"))
    s.speedParameter = parameterOfType(a, *sp, at + "/speedParameter", ParameterType::Float, "a float");
  // Only the form is checked here. Whether a component of that type exists is found out when
  // Animator binds the machine, and a missing one is then just a warning.
  if (const json* b = member(j, "behaviours")) {
    if (!b->is_array()) fail(at + "/behaviours", "behaviours are a list of type names");
    for (size_t i = 0; i < b->size(); ++i) {
      if (!(*b)[i].is_string()) fail(at + "/behaviours/" + std::to_string(i), "expected a type name");
      s.behaviours.push_back((*b)[i].get<std::string>());
    }
  }
  // Stored as parameter indices; a float or bool named here is an error.
  if (const json* c = member(j, "consumes")) {
    if (!c->is_array()) fail(at + "/consumes", "consumes is a list of triggers");
    for (size_t i = 0; i < c->size(); ++i)
      s.consumes.push_back(parameterOfType(a, (*c)[i], at + "/consumes/" + std::to_string(i), ParameterType::Trigger, "a trigger"));
  }
  return s;
}

// Finds states by name among those read so far, so it is used only once the whole list is there.
size_t stateIndex(const StateMachineAsset& a, const json& j, const std::string& at) {
  if (!j.is_string()) fail(at, "expected a state name");
  auto s = a.findState(j.get<std::string>());
  if (!s) fail(at, "no state '" + j.get<std::string>() + "'");
  return *s;
}

// The parameter's type decides which comparison is allowed: none for a trigger, "greater" or
// "less" for a float, "equals" for a bool. {"parameter": "Speed", "greater": 0.1} on a float gives
// Kind::Greater with threshold 0.1.
Condition readCondition(const StateMachineAsset& a, const json& j, const std::string& at) {
  if (!j.is_object()) fail(at, "a condition is an object");
  onlyKeys(j, at, {"parameter", "greater", "less", "equals"});
  const json* p = member(j, "parameter");
  if (!p || !p->is_string()) fail(at + "/parameter", "a condition names a parameter");
  auto idx = a.findParameter(p->get<std::string>());
  if (!idx) fail(at + "/parameter", "no parameter '" + p->get<std::string>() + "'");
  Condition c;
  c.parameter = *idx;
  const ParameterDef& def = a.parameters[*idx];
  const json* g = member(j, "greater");
  const json* l = member(j, "less");
  const json* e = member(j, "equals");
  // Each test counts as 0 or 1, so "greater" and "less" together make 2 and are refused; a range
  // takes two conditions.
  if ((g != nullptr) + (l != nullptr) + (e != nullptr) > 1) fail(at, "one of greater, less, equals");
  switch (def.type) {
    case ParameterType::Trigger:
      if (g || l || e) fail(at, "a trigger condition has no comparison");
      c.kind = Condition::Kind::Trigger;
      break;
    // A float with "equals" ends in the last branch and is refused.
    case ParameterType::Float:
      if (g) c.kind = Condition::Kind::Greater, c.threshold = number(*g, at + "/greater", "number");
      else if (l) c.kind = Condition::Kind::Less, c.threshold = number(*l, at + "/less", "number");
      else fail(at, "a float condition needs \"greater\" or \"less\"");
      break;
    case ParameterType::Bool:
      // Also catches a bool given "greater" or "less", as `e` is then null.
      if (!e || !e->is_boolean()) fail(at + "/equals", "a bool condition needs \"equals\": true or false");
      c.kind = Condition::Kind::Equals;
      c.value = e->get<bool>();
      break;
  }
  return c;
}

TransitionDef readTransition(const StateMachineAsset& a, const json& j, const std::string& at) {
  if (!j.is_object()) fail(at, "a transition is an object");
  onlyKeys(j, at, {"from", "to", "when", "exitTime", "duration", "canTransitionToSelf"});
  TransitionDef t;
  const json* from = member(j, "from");
  if (!from) fail(at + "/from", "a transition needs \"from\" (a state or \"*\")");
  // For "*" no index is stored and t.from keeps its default. The star is tested before the
  // look-up, so it is not taken for a state's name.
  if (*from != "*") t.from = stateIndex(a, *from, at + "/from");
  const json* to = member(j, "to");
  if (!to) fail(at + "/to", "a transition needs \"to\"");
  t.to = stateIndex(a, *to, at + "/to");
  if (const json* w = member(j, "when")) {
    if (!w->is_array()) fail(at + "/when", "conditions are a list");
    for (size_t i = 0; i < w->size(); ++i) t.conditions.push_back(readCondition(a, (*w)[i], at + "/when/" + std::to_string(i)));
  }
  if (const json* e = member(j, "exitTime")) {
    t.exitTime = number(*e, at + "/exitTime", "normalised time");
    // Values above 1 pass: normalised time counts loops, so 2.5 is the middle of the third pass.
    if (*t.exitTime < 0) fail(at + "/exitTime", "exit time is not negative");
  }
  // Without either the transition would fire every frame.
  if (t.conditions.empty() && !t.exitTime) fail(at, "a transition needs a condition or an exit time");
  if (const json* d = member(j, "duration")) {
    t.duration = number(*d, at + "/duration", "duration in seconds");
    if (t.duration < 0) fail(at + "/duration", "a blend duration is not negative");
  }
  if (const json* c = member(j, "canTransitionToSelf")) {
    if (!c->is_boolean()) fail(at + "/canTransitionToSelf", "expected true or false");
    t.canTransitionToSelf = c->get<bool>();
  }
  return t;
}

}  // namespace

// Names are compared exactly. The parser refuses duplicates, so the first match is the only one.
std::optional<size_t> StateMachineAsset::findParameter(std::string_view n) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == n) return i;
  return std::nullopt;
}

std::optional<size_t> StateMachineAsset::findState(std::string_view n) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return i;
  return std::nullopt;
}

std::shared_ptr<const StateMachineAsset> parseStateMachine(const nlohmann::json& j, std::string name) {
  if (!j.is_object()) fail("", "a state machine is an object");
  // "comment" is accepted at this level only and is not read.
  onlyKeys(j, "", {"comment", "parameters", "clips", "states", "defaultState", "transitions"});
  auto a = std::make_shared<StateMachineAsset>();
  a->name = std::move(name);
  if (const json* ps = member(j, "parameters")) {
    if (!ps->is_array()) fail("/parameters", "parameters are a list");
    for (size_t i = 0; i < ps->size(); ++i) {
      const std::string pa = "/parameters/" + std::to_string(i);
      const json& p = (*ps)[i];
      if (!p.is_object()) fail(pa, "a parameter is {\"name\", \"type\"}");
      onlyKeys(p, pa, {"name", "type", "default"});
      ParameterDef d;
      const json* n = member(p, "name");
      if (!n || !n->is_string() || n->get<std::string>().empty()) fail(pa + "/name", "a parameter needs a name");
      d.name = n->get<std::string>();
      // Checked before this one is added, so a parameter does not collide with itself.
      if (a->findParameter(d.name)) fail(pa + "/name", "a second parameter named '" + d.name + "'");
      const json* t = member(p, "type");
      // A missing type makes each test false and ends in the same error as an unknown one.
      if (t && *t == "trigger") d.type = ParameterType::Trigger;
      else if (t && *t == "float") d.type = ParameterType::Float;
      else if (t && *t == "bool") d.type = ParameterType::Bool;
      else fail(pa + "/type", "expected \"trigger\", \"float\" or \"bool\"");
      // A default of true is stored as 1 and false as 0, as parameter values are floats. A trigger
      // with a default is refused, even with false.
      if (const json* def = member(p, "default")) {
        if (d.type == ParameterType::Float) d.defaultValue = number(*def, pa + "/default", "number");
        else if (d.type == ParameterType::Bool && def->is_boolean()) d.defaultValue = def->get<bool>() ? 1.0f : 0.0f;
        else fail(pa + "/default", "only floats and bools have a default");
      }
      a->parameters.push_back(std::move(d));
    }
  }
  if (const json* cs = member(j, "clips")) {
    if (!cs->is_object()) fail("/clips", "clips are an object of names");
    // The library's objects iterate in key order, so clip indices follow the sorted names and not
    // the file.
    for (auto& [n, c] : cs->items()) a->clips.push_back(readClip(n, c, "/clips/" + n));
  }
  const json* ss = member(j, "states");
  if (!ss || !ss->is_array() || ss->empty()) fail("/states", "a state machine needs at least one state");
  // Each state is complete before it is appended, and it refers to clips and parameters only, so
  // the order of states in the file is free.
  for (size_t i = 0; i < ss->size(); ++i) a->states.push_back(readState(*a, (*ss)[i], "/states/" + std::to_string(i)));
  // Left out, the default state keeps the asset's initial value.
  if (const json* d = member(j, "defaultState")) a->defaultState = stateIndex(*a, *d, "/defaultState");
  if (const json* ts = member(j, "transitions")) {
    if (!ts->is_array()) fail("/transitions", "transitions are a list");
    for (size_t i = 0; i < ts->size(); ++i)
      a->transitions.push_back(readTransition(*a, (*ts)[i], "/transitions/" + std::to_string(i)));
  }
  // Gives each distinct part one index across the clips. If one clip moves Body and Head and the
  // next Head and Tail, parts is Body, Head, Tail and trackParts is {0, 1} and {1, 2}.
  for (const auto& c : a->clips) {
    std::vector<size_t> idx;
    for (const auto& t : c.tracks) {
      auto it = std::find(a->parts.begin(), a->parts.end(), t.part);
      // Inserting may move the vector's storage, so the iterator is taken anew from the result.
      if (it == a->parts.end()) it = a->parts.insert(a->parts.end(), t.part);
      idx.push_back(static_cast<size_t>(it - a->parts.begin()));
    }
    // Added for a clip without tracks too, so that trackParts[i] belongs to clips[i].
    a->trackParts.push_back(std::move(idx));
  }
  // Becomes a pointer to const here, so those who share the asset cannot change it through this
  // pointer.
  return a;
}

}  // namespace fp
