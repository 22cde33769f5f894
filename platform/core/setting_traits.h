// SettingTraits<T>: how a setting of type T is read from and written to JSON.
//
// Numbers, bools, strings, enums (as numbers), vectors (arrays), colours, quaternions
// (Euler degrees), layer masks, lists, node and component references ("#id",
// "#id/Type"), templates ("template:name"), assets ("material:name") and events (lists of
// {"target", "op", "arg"} calls) are built in; plain records read through nlohmann's
// to_json/from_json. Reading throws SettingError with the reason and where.
#pragma once

#include <any>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/assets.h"
#include "platform/core/event.h"
#include "platform/core/interface_ref.h"
#include "platform/core/json_types.h"
#include "platform/core/load_context.h"
#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/core/ref.h"
#include "platform/core/watched.h"

namespace fp {

class Node;
class Component;

// Plain records (the primary template): read and written through nlohmann's
// to_json/from_json found by argument-dependent lookup.
template <class T, class = void>
struct SettingTraits {
  // Stops the build with a plain message when a type has neither its own specialization nor a
  // from_json.
  static_assert(requires(nlohmann::json j, T t) { j.get_to(t); }, "no JSON conversion for this setting type");
  // from_json writes straight into `v`, so a record that fails halfway may keep the fields already
  // read.
  static void read(T& v, const nlohmann::json& j, LoadContext&) {
    try {
      j.get_to(v);
    } catch (const nlohmann::json::exception& e) {
      throw SettingError(e.what());
    }
  }
  static nlohmann::json write(const T& v, SaveContext&) { return nlohmann::json(v); }
};

namespace detail {
std::string jsonTypeName(const nlohmann::json& j);
// Being noreturn, it lets the readers call it as a guard and go on as if the type were right.
[[noreturn]] void expected(const char* what, const nlohmann::json& j);
// Binds one scene call of an event: resolves the target and the operation.
PersistentCall bindPersistentCall(const nlohmann::json& j, LoadContext& ctx, size_t eventArity);
nlohmann::json persistentCallToJson(const PersistentCall& c, SaveContext& ctx);
}  // namespace detail

// Strict: 0 and 1 are not taken as booleans. The integer specialization below leaves bool out, so
// the two never compete for the type.
template <>
struct SettingTraits<bool> {
  static void read(bool& v, const nlohmann::json& j, LoadContext&) {
    if (!j.is_boolean()) detail::expected("a boolean", j);
    v = j.get<bool>();
  }
  static nlohmann::json write(const bool& v, SaveContext&) { return v; }
};

template <class T>
struct SettingTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void read(T& v, const nlohmann::json& j, LoadContext&) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
      v = j.get<T>();
    } else if (j.is_number_float() && j.get<double>() == static_cast<double>(static_cast<long long>(j.get<double>()))) {
      v = static_cast<T>(j.get<double>());
    } else {
      detail::expected("an integer", j);
    }
  }
  static nlohmann::json write(const T& v, SaveContext&) { return v; }
};

template <class T>
struct SettingTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void read(T& v, const nlohmann::json& j, LoadContext&) {
    if (!j.is_number()) detail::expected("a number", j);
    const double d = j.get<double>();
    // Checked before the cast, because converting a double outside the range of T is undefined.
    // For float the limit is about 3.4e38, so 1e39 is refused although it is a valid double.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<T>::max())
      throw SettingError("the number " + j.dump() + " is too large");
    v = static_cast<T>(d);
  }
  static nlohmann::json write(const T& v, SaveContext&) { return v; }
};

template <class T>
struct SettingTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
  // Unlike the integer reader, this one refuses 2.0: only a number written as an integer passes.
  static void read(T& v, const nlohmann::json& j, LoadContext&) {
    if (!j.is_number_integer()) detail::expected("an enum number", j);
    v = static_cast<T>(j.get<std::underlying_type_t<T>>());
  }
  static nlohmann::json write(const T& v, SaveContext&) { return static_cast<std::underlying_type_t<T>>(v); }
};

template <>
struct SettingTraits<std::string> {
  static void read(std::string& v, const nlohmann::json& j, LoadContext&) {
    if (!j.is_string()) detail::expected("a string", j);
    v = j.get<std::string>();
  }
  static nlohmann::json write(const std::string& v, SaveContext&) { return v; }
};

template <int N>
struct SettingTraits<glm::vec<N, float>> {
  // The size picks one parser at compile time. A value of the wrong shape comes back as
  // invalid_argument and is passed on as SettingError, so enclosing lists can add their index.
  static void read(glm::vec<N, float>& v, const nlohmann::json& j, LoadContext&) {
    try {
      if constexpr (N == 2) v = vec2FromJson(j);
      if constexpr (N == 3) v = vec3FromJson(j);
      if constexpr (N == 4) v = vec4FromJson(j);
    } catch (const std::invalid_argument& e) {
      throw SettingError(e.what());
    }
  }
  static nlohmann::json write(const glm::vec<N, float>& v, SaveContext&) { return toJson(v); }
};

template <>
struct SettingTraits<Quat> {
  static void read(Quat& v, const nlohmann::json& j, LoadContext&) {
    try {
      v = quatFromEuler(vec3FromJson(j));
    } catch (const std::invalid_argument& e) {
      throw SettingError(e.what());
    }
  }
  // One rotation has many sets of Euler angles, so the written numbers may differ from those read
  // while the rotation stays the same, up to rounding.
  static nlohmann::json write(const Quat& v, SaveContext&) { return toJson(eulerFromQuat(v)); }
};

template <>
struct SettingTraits<LayerMask> {
  // Layer names are those of the registry the file is read with.
  static void read(LayerMask& v, const nlohmann::json& j, LoadContext& ctx);
  static nlohmann::json write(const LayerMask& v, SaveContext&) { return toJson(v); }
};

template <class T>
struct SettingTraits<std::vector<T>> {
  // Fills a separate list and moves it over at the end, so a bad element leaves `v` unchanged.
  // Elements are default-constructed first, which T must allow.
  static void read(std::vector<T>& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array()) detail::expected("an array", j);
    std::vector<T> out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        SettingTraits<T>::read(out[i], j[i], ctx);
      } catch (SettingError& e) {
        // Each level puts its index in front as the error travels outwards: "/2" from an inner
        // list becomes "/0/2" when that list is element 0 of another.
        e.where = "/" + std::to_string(i) + e.where;
        throw;
      }
    }
    v = std::move(out);
  }
  static nlohmann::json write(const std::vector<T>& v, SaveContext& ctx) {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& e : v) a.push_back(SettingTraits<T>::write(e, ctx));
    return a;
  }
};

template <class T, size_t N>
struct SettingTraits<std::array<T, N>> {
  // A shorter list is allowed and sets only the leading elements: with N = 4 and two values, v[2]
  // and v[3] keep what they had. Elements are read in place, so those before a bad one stay
  // changed.
  static void read(std::array<T, N>& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array() || j.size() > N) detail::expected(("an array of at most " + std::to_string(N)).c_str(), j);
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        SettingTraits<T>::read(v[i], j[i], ctx);
      } catch (SettingError& e) {
        e.where = "/" + std::to_string(i) + e.where;
        throw;
      }
    }
  }
  static nlohmann::json write(const std::array<T, N>& v, SaveContext& ctx) {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& e : v) a.push_back(SettingTraits<T>::write(e, ctx));
    return a;
  }
};

template <>
struct SettingTraits<Ref<Node>> {
  static void read(Ref<Node>& v, const nlohmann::json& j, LoadContext& ctx);
  static nlohmann::json write(const Ref<Node>& v, SaveContext& ctx);
};

namespace detail {
// The component a reference names: "#id/Type", or "#id" for the first component there that
// `fits`. Throws SettingError for a dangling reference or one that does not fit.
template <class Fits>
Component* resolveFittingComponent(const nlohmann::json& j, LoadContext& ctx, Fits fits) {
  if (!j.is_string()) detail::expected("a component reference \"#id/Type\"", j);
  const auto s = j.get<std::string>();
  Component* c = nullptr;
  if (s.find('/') != std::string::npos) {
    c = ctx.resolveComponent(s);
  } else if (Node* n = ctx.resolveNode(s)) {
    // The order of the node's components decides which one a bare "#id" means when several fit. To
    // name another, the reference must carry the type.
    for (auto& comp : n->components())
      if (fits(comp.get())) {
        c = comp.get();
        break;
      }
    // Thrown apart from the dangling case below, so the message tells a missing component from a
    // missing node.
    if (!c) throw SettingError("node '" + s + "' has no component of the expected type");
  }
  if (!c) throw SettingError("dangling reference '" + s + "'");
  // Matters for "#id/Type", where the lookup goes by the text alone and may give a component of
  // another class. The bare form has already passed this test.
  if (!fits(c)) throw SettingError("'" + s + "' is not a component of the expected type");
  return c;
}
}  // namespace detail

// References to components: "#id/Type", or "#id" for the first component of T there.
template <class T>
struct SettingTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void read(Ref<T>& v, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    Component* c = detail::resolveFittingComponent(j, ctx, [](Component* x) { return dynamic_cast<T*>(x) != nullptr; });
    // The cast cannot give null here, since the predicate above made the same one.
    v = dynamic_cast<T*>(c)->template refAs<T>();
  }
  static nlohmann::json write(const Ref<T>& v, SaveContext& ctx) {
    if (!v) return nullptr;
    return ctx.refText(v.get());
  }
};

// References to whatever component implements the interface I, written the same way.
template <class I>
struct SettingTraits<InterfaceRef<I>> {
  static void read(InterfaceRef<I>& v, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    v = InterfaceRef<I>(detail::resolveFittingComponent(j, ctx, [](Component* x) { return dynamic_cast<I*>(x) != nullptr; }));
  }
  static nlohmann::json write(const InterfaceRef<I>& v, SaveContext& ctx) {
    if (!v) return nullptr;
    return ctx.refText(v.component());
  }
};

template <>
struct SettingTraits<TemplateRef> {
  static void read(TemplateRef& v, const nlohmann::json& j, LoadContext& ctx);
  static nlohmann::json write(const TemplateRef& v, SaveContext&);
};

template <>
struct SettingTraits<AssetRef> {
  static void read(AssetRef& v, const nlohmann::json& j, LoadContext& ctx);
  static nlohmann::json write(const AssetRef& v, SaveContext&);
};

template <class... A>
struct SettingTraits<Event<A...>> {
  // Calls are bound into a temporary event first, so one bad entry leaves `v` without any of the
  // new ones.
  static void read(Event<A...>& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array()) detail::expected("a list of calls", j);
    Event<A...> ev;
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        // The parameter count settles whether "arg" is required. For Event<> it is 0, and an
        // operation with one parameter must bring its own; for Event<float> it is 1, and the
        // event's value can be used.
        ev.addPersistentListener(detail::bindPersistentCall(j[i], ctx, sizeof...(A)));
      } catch (SettingError& e) {
        e.where = "/" + std::to_string(i) + e.where;
        throw;
      }
    }
    for (auto& c : ev.persistentListeners()) v.addPersistentListener(c);
  }
  static nlohmann::json write(const Event<A...>& v, SaveContext& ctx) {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& c : v.persistentListeners()) a.push_back(detail::persistentCallToJson(c, ctx));
    return a;
  }
};

// A watched setting reads and writes as its value; a read tells the owner like any write.
template <class T>
struct SettingTraits<Watched<T>> {
  static void read(Watched<T>& v, const nlohmann::json& j, LoadContext& ctx) {
    // Starts from the current value, because some readers change only part of it, such as a short
    // list read into an array. Working on a copy also means that a failed read never reaches the
    // watched value.
    T value = v.get();
    SettingTraits<T>::read(value, j, ctx);
    // The single assignment is what tells the owner, after the whole value has been read.
    v = value;
  }
  static nlohmann::json write(const Watched<T>& v, SaveContext& ctx) { return SettingTraits<T>::write(v.get(), ctx); }
};

// ---- converting event and call arguments (std::any) to parameter types

template <class P>
std::optional<P> anyTo(const std::any& a) {
  using D = std::decay_t<P>;
  // any_cast matches the exact type only: an int in the any is not found as float. This path also
  // returns the value without a detour through double.
  if (auto* p = std::any_cast<D>(&a)) return *p;
  if constexpr (std::is_arithmetic_v<D> || std::is_enum_v<D>) {
    // Brings the listed number types to double, from which one cast reaches the target. An int 3
    // thus fits a float parameter as 3.0, and a float 2.7 given to an int becomes 2. A held type
    // outside the list gives nullopt.
    auto num = [&]() -> std::optional<double> {
      if (auto* x = std::any_cast<bool>(&a)) return *x ? 1.0 : 0.0;
      if (auto* x = std::any_cast<int>(&a)) return *x;
      if (auto* x = std::any_cast<long>(&a)) return static_cast<double>(*x);
      if (auto* x = std::any_cast<long long>(&a)) return static_cast<double>(*x);
      if (auto* x = std::any_cast<unsigned>(&a)) return *x;
      if (auto* x = std::any_cast<float>(&a)) return *x;
      if (auto* x = std::any_cast<double>(&a)) return *x;
      return std::nullopt;
    }();
    if (num) {
      // Bool is tested against zero, so 0.5 counts as true.
      if constexpr (std::is_same_v<D, bool>) return *num != 0;
      else return static_cast<D>(*num);
    }
  }
  // A string literal put into std::any is held as const char*, not as std::string, so it needs its
  // own case.
  if constexpr (std::is_same_v<D, std::string>) {
    if (auto* x = std::any_cast<const char*>(&a)) return std::string(*x);
  }
  // Nothing fitted, and the caller decides what follows: the SetActive call bound in the .cpp then
  // leaves the node as it is.
  return std::nullopt;
}

}  // namespace fp
