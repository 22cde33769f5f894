/*
 * Turns the actions of one input action map into ControllerState records, and converts the table
 * of action names to and from JSON. The constructor looks each name up once and keeps plain
 * pointers, holding the asset so that it stays alive beside them; a name that finds nothing leaves
 * its pointer null. setActive and read then work on those pointers and pass over the null ones, so
 * a map with some of the actions still gives a working controller. Pose, float and vector controls
 * also need their action enabled, otherwise they read as at rest.
 */
#include "platform/xr/action_controller_input.h"

#include <nlohmann/json.hpp>

namespace fp {

namespace {
// An empty name leaves the control unbound: the result is null and the asset is not asked.
InputAction* find(InputActionAsset& a, const std::string& map, const std::string& action) {
  return action.empty() ? nullptr : a.tryFindAction(map, action);
}
// Buttons count while the action is performed, so hold interactions ("Select" after
// 0.5 s) decide when a grab starts.
bool performed(const InputAction* a) { return a && a->phase() == InputActionPhase::Performed; }
// Null and disabled actions read as 0, the same as a control at rest, so read() needs no checks of
// its own.
float readFloat(const InputAction* a) { return a && a->enabled() ? a->readFloat() : 0.0f; }
Vec2 readVec2(const InputAction* a) { return a && a->enabled() ? a->readVec2() : Vec2(0); }
}  // namespace

namespace {
// The one table that pairs JSON keys with fields. Both directions run through it, so a field added
// here is written and accepted alike. The type of n is deduced, const for to_json and writable for
// from_json, which is why only the latter's callback can take a non-const string.
template <class F>
void eachName(F&& f, auto& n) {
  f("position", n.position);
  f("rotation", n.rotation);
  f("haptic", n.haptic);
  f("select", n.select);
  f("selectValue", n.selectValue);
  f("activate", n.activate);
  f("activateValue", n.activateValue);
  f("uiPress", n.uiPress);
  f("teleportMode", n.teleportMode);
  f("turn", n.turn);
  f("move", n.move);
  f("grabMove", n.grabMove);
  f("translateAnchor", n.translateAnchor);
  f("rotateAnchor", n.rotateAnchor);
}
}  // namespace

void to_json(nlohmann::json& j, const ControllerActionNames& n) {
  j = nlohmann::json::object();
  eachName([&](const char* key, const std::string& v) { j[key] = v; }, n);
}

// Applies the keys one by one and leaves the other fields as they were in n: {"select": "Teleport
// Select"} read into default names changes select, while activate stays "Activate". Since fields
// are assigned along the way, a throw can leave n partly changed.
void from_json(const nlohmann::json& j, ControllerActionNames& n) {
  if (!j.is_object()) throw nlohmann::json::type_error::create(302, "expected an object of action names", &j);
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    eachName(
        [&](const char* key, std::string& v) {
          if (it.key() != key) return;
          known = true;
          if (!it->is_string()) throw nlohmann::json::type_error::create(302, std::string(key) + ": expected a string", &j);
          v = it->get<std::string>();
        },
        n);
    // A key that matched no table entry is refused, so a misspelt control name shows up as an
    // error instead of leaving a default silently in place.
    if (!known) throw nlohmann::json::type_error::create(302, "unknown control '" + it.key() + "'", &j);
  }
}

ActionControllerInput::ActionControllerInput(std::shared_ptr<InputActionAsset> asset, const std::string& map,
                                             const ControllerActionNames& n)
    : asset_(std::move(asset)) {
  if (!asset_) return;
  // Leaving here keeps all the action pointers null, and read() then returns a default, untracked
  // state.
  if (!asset_->findActionMap(map)) return;  // warns once, naming the map
  InputActionAsset& a = *asset_;
  position_ = find(a, map, n.position);
  rotation_ = find(a, map, n.rotation);
  select_ = find(a, map, n.select);
  selectValue_ = find(a, map, n.selectValue);
  activate_ = find(a, map, n.activate);
  activateValue_ = find(a, map, n.activateValue);
  uiPress_ = find(a, map, n.uiPress);
  teleportMode_ = find(a, map, n.teleportMode);
  turn_ = find(a, map, n.turn);
  move_ = find(a, map, n.move);
  grabMove_ = find(a, map, n.grabMove);
  translateAnchor_ = find(a, map, n.translateAnchor);
  rotateAnchor_ = find(a, map, n.rotateAnchor);
}

void ActionControllerInput::setActive(bool on) {
  // This list has to follow the member pointers: an action missing from it would not be switched
  // on here, and its value could stay at rest.
  for (InputAction* a : {position_, rotation_, select_, selectValue_, activate_, activateValue_, uiPress_,
                         teleportMode_, turn_, move_, grabMove_, translateAnchor_, rotateAnchor_}) {
    if (!a) continue;
    if (on) a->enable();
    else a->disable();
  }
}

ControllerState ActionControllerInput::read() {
  ControllerState s;
  // A pose value tells by its magnitude whether the device tracks it; an untracked
  // controller reads as the origin, which must not move the hand.
  if (position_ && position_->enabled()) {
    // Taken once, so the tracked flag and the position come from the same reading.
    const InputValue v = position_->value();
    s.tracked = v.magnitude > 0;
    s.position = v.asVec3();
  }
  if (rotation_ && rotation_->enabled()) {
    const Quat q = rotation_->readQuat();
    // A quaternion of near-zero length has no direction, and normalizing it would divide by almost
    // nothing; that case and non-finite values give the identity. Otherwise the length is evened
    // out: w = 2 with x, y, z at 0 becomes w = 1.
    s.rotation = glm::length(q) > 1e-6f && isFinite(q) ? glm::normalize(q) : Quat(1, 0, 0, 0);
  }
  s.select = performed(select_);
  s.selectValue = readFloat(selectValue_);
  s.activate = performed(activate_);
  s.activateValue = readFloat(activateValue_);
  s.uiPress = performed(uiPress_);
  s.teleportMode = performed(teleportMode_);
  s.turn = readVec2(turn_);
  s.move = readVec2(move_);
  s.grabMove = performed(grabMove_);
  s.translateAnchor = readVec2(translateAnchor_);
  s.rotateAnchor = readVec2(rotateAnchor_);
  return s;
}

}  // namespace fp
