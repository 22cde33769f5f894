/*
 * Holds the conversions that need the registry or the load context's lookups, and the binding of
 * event calls. On reading, text references are resolved to live objects at once, and a failure is
 * thrown as SettingError with a path to the bad key. A bound call keeps both a closure to run and
 * the text it came from, so that writing can restore it even after its target is gone.
 */
#include "platform/core/setting_traits.h"

#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace fp {

// Turns the parser's invalid_argument into SettingError, the type that the list and event readers
// catch to add their index.
void SettingTraits<LayerMask>::read(LayerMask& v, const nlohmann::json& j, LoadContext& ctx) {
  try {
    v = layerMaskFromJson(j, ctx.registry().layerNames());
  } catch (const std::invalid_argument& e) {
    throw SettingError(e.what());
  }
}

namespace detail {

std::string jsonTypeName(const nlohmann::json& j) { return j.type_name(); }

void expected(const char* what, const nlohmann::json& j) {
  throw SettingError(std::string("expected ") + what + ", got " + jsonTypeName(j));
}

// Checks everything while loading: keys, target, operation and argument count, so a bad call fails
// here and not when the event fires. `eventArity` is the number of values the event passes; it
// decides whether "arg" may be left out.
PersistentCall bindPersistentCall(const nlohmann::json& j, LoadContext& ctx, size_t eventArity) {
  if (!j.is_object()) expected("a call {\"target\", \"op\", \"arg\"}", j);
  for (auto& [k, _] : j.items())
    if (k != "target" && k != "op" && k != "arg") throw SettingError("unknown key '" + k + "' in a call", "/" + k);
  if (!j.contains("target") || !j["target"].is_string()) throw SettingError("a call needs a \"target\" reference", "/target");
  if (!j.contains("op") || !j["op"].is_string()) throw SettingError("a call needs an \"op\" name", "/op");
  PersistentCall call;
  call.targetId = j["target"].get<std::string>();
  call.op = j["op"].get<std::string>();

  Component* target = nullptr;
  // A slash marks a component reference such as "#door/Type"; without one the text names a node.
  // An id that resolves to nothing leaves `target` null for the dangling check below.
  if (call.targetId.find('/') != std::string::npos) {
    target = ctx.resolveComponent(call.targetId);
  } else if (Node* n = ctx.resolveNode(call.targetId)) {
    // A node target: its operations are those of the node itself.
    if (call.op == "SetActive") {
      Ref<Node> ref = n->ref();
      call.targetNode = ref;
      if (j.contains("arg")) {
        if (!j["arg"].is_boolean()) throw SettingError("SetActive takes a boolean", "/arg");
        const bool v = j["arg"].get<bool>();
        call.fixedArg = std::any(v);
        // Kept as JSON text beside the parsed value, since std::any cannot be written back without
        // knowing its type.
        call.fixedArgJson = j["arg"].dump();
      } else if (eventArity < 1) {
        throw SettingError("SetActive needs an argument", "/arg");
      } else {
        call.takesEventArgs = true;
      }
      // Captures a Ref and not the pointer, so a call that comes after the node is gone does
      // nothing.
      call.call = [ref](std::span<const std::any> args) {
        Node* node = ref.get();
        if (!node || args.empty()) return;
        if (auto b = anyTo<bool>(args[0])) node->setActive(*b);
      };
      return call;
    }
    throw SettingError("nodes offer only the operation SetActive, not '" + call.op + "'", "/op");
  }
  if (!target) throw SettingError("dangling reference '" + call.targetId + "'", "/target");
  const TypeInfo* ti = target->typeInfo();
  const OpInfo* op = ti ? ti->findOp(call.op) : nullptr;
  if (!op) throw SettingError("'" + target->typeName() + "' has no operation '" + call.op + "'", "/op");
  if (op->arity > 1) throw SettingError("operation '" + call.op + "' takes more than one argument", "/op");
  if (j.contains("arg")) {
    if (op->arity != 1) throw SettingError("operation '" + call.op + "' takes no argument", "/arg");
    try {
      call.fixedArg = op->parseArg(j["arg"], ctx);
    } catch (SettingError& e) {
      // Puts the outer key before the inner path: "/2" becomes "/arg/2". The bare throw passes on
      // this same, changed object.
      e.where = "/arg" + e.where;
      throw;
    }
    call.fixedArgJson = j["arg"].dump();
  } else if (op->arity == 1 && eventArity < 1) {
    throw SettingError("operation '" + call.op + "' needs an argument (the event gives none)", "/arg");
  } else {
    // An operation without parameters ignores what the event passes; one with a single parameter
    // takes it from the event.
    call.takesEventArgs = op->arity == 1;
  }
  Ref<Component> ref = target->ref();
  call.targetComponent = ref;
  // The closure keeps this raw pointer, so the type's OpInfo must outlive every bound call.
  const OpInfo* opPtr = op;
  std::string opName = call.op;
  call.call = [ref, opPtr, opName](std::span<const std::any> args) {
    Component* c = ref.get();
    if (!c || c->destroyed()) return;
    // A false result means the argument could not be converted. The warning is keyed by type and
    // operation, so an event that fires each frame does not fill the log.
    if (!opPtr->call(*c, args))
      c->log().warningOnce(c->typeName() + "." + opName, "Event call " + c->typeName() + "." + opName +
                                                           ": the argument does not fit the operation");
  };
  return call;
}

nlohmann::json persistentCallToJson(const PersistentCall& c, SaveContext& ctx) {
  // The live target by the ids of what is written; the file's text once it is gone.
  std::string target = c.targetId;
  if (const Component* comp = c.targetComponent.get())
    target = ctx.refText(comp);
  else if (const Node* n = c.targetNode.get())
    target = ctx.refText(n);
  nlohmann::json j{{"target", target}, {"op", c.op}};
  // Empty text can only mean that no "arg" was given, since even an empty string dumps as two
  // quotes.
  if (!c.fixedArgJson.empty()) j["arg"] = nlohmann::json::parse(c.fixedArgJson);
  return j;
}

}  // namespace detail

// Null clears the reference, matching write(), which gives null for an empty one. An id that
// resolves to nothing is an error and leaves `v` as it was.
void SettingTraits<Ref<Node>>::read(Ref<Node>& v, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string()) detail::expected("a node reference \"#id\"", j);
  const auto s = j.get<std::string>();
  Node* n = ctx.resolveNode(s);
  if (!n) throw SettingError("dangling reference '" + s + "'");
  v = n->ref();
}

nlohmann::json SettingTraits<Ref<Node>>::write(const Ref<Node>& v, SaveContext& ctx) {
  if (!v) return nullptr;
  return ctx.refText(v.get());
}

void SettingTraits<TemplateRef>::read(TemplateRef& v, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string()) detail::expected("a template reference \"template:name\"", j);
  const auto s = j.get<std::string>();
  constexpr std::string_view prefix = "template:";
  // rfind from position 0 tests only the start of the text. "template:door" passes and "door" is
  // looked up.
  if (s.rfind(prefix, 0) != 0) throw SettingError("expected \"template:name\", got '" + s + "'");
  v = ctx.resolveTemplate(s.substr(prefix.size()));
}

nlohmann::json SettingTraits<TemplateRef>::write(const TemplateRef& v, SaveContext&) {
  if (!v) return nullptr;
  return "template:" + v->name;
}

void SettingTraits<AssetRef>::read(AssetRef& v, const nlohmann::json& j, LoadContext&) {
  if (j.is_null()) {
    v = {};
    return;
  }
  if (!j.is_string()) detail::expected("an asset reference \"kind:name\"", j);
  const auto s = j.get<std::string>();
  const auto colon = s.find(':');
  // Splits at the first colon, so "mesh:props:crate" is kind "mesh" with the name "props:crate". A
  // text that starts with a colon has no kind and is refused.
  if (colon == std::string::npos || colon == 0) throw SettingError("expected \"kind:name\", got '" + s + "'");
  const std::string kind = s.substr(0, colon);
  static constexpr std::string_view kinds[] = {"material", "mesh", "texture", "audio", "font", "animation"};
  bool known = false;
  for (auto k : kinds) known = known || k == kind;
  if (!known) throw SettingError("unknown asset kind '" + kind + "'");
  // Only the kind is checked here; whether the asset exists is not looked up.
  v = AssetRef{kind, s.substr(colon + 1)};
}

nlohmann::json SettingTraits<AssetRef>::write(const AssetRef& v, SaveContext&) {
  if (v.empty()) return nullptr;
  return v.text();
}

}  // namespace fp
