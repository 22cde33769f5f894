// Registry: every component type by its name, with its settings (name → member, read
// from and written to JSON) and its bindable operations (name → member function).
//
//   registry.add<Spinner>("Spinner")
//       .setting("speed", &Spinner::speed)
//       .op("SetSpeed", &Spinner::SetSpeed);
//   registry.add<Derived, Base>("Derived");   // inherits Base's settings and operations
//   registry.layerNames().add("Minimap", 20);  // scene files may then say "Minimap"
//   registry.add<Old>("Old").ignores({"retiredField"});  // scene files may still set it
//
// The scene loader and event binding use it; nothing else looks types up by name.
// One registry per world; filled before the first scene loads.
#pragma once

#include <any>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/component.h"
#include "platform/core/layers.h"
#include "platform/core/setting_traits.h"

namespace fp {

struct SettingInfo {
  std::string name;
  std::function<void(Component&, const nlohmann::json&, LoadContext&)> read;  // throws SettingError
  std::function<nlohmann::json(const Component&, SaveContext&)> write;
};

struct OpInfo {
  std::string name;
  size_t arity = 0;
  // Calls the operation; false when an argument could not be converted.
  std::function<bool(Component&, std::span<const std::any>)> call;
  // Reads a fixed argument from JSON into the parameter type (operations of arity 1).
  std::function<std::any(const nlohmann::json&, LoadContext&)> parseArg;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  const TypeInfo* base = nullptr;
  std::function<std::shared_ptr<Component>()> create;
  std::vector<SettingInfo> settings;
  std::vector<OpInfo> ops;
  // Keys scene files may set that no member takes: accepted and dropped.
  std::vector<std::string> ignoredSettings;

  const SettingInfo* findSetting(std::string_view n) const;
  // True when this type or a base accepts and drops the key.
  bool ignoresSetting(std::string_view n) const;
  const OpInfo* findOp(std::string_view n) const;
  // True for this type and every type registered as derived from it.
  bool isA(const TypeInfo* other) const;
  // All settings, base first.
  std::vector<const SettingInfo*> allSettings() const;
  // Stamps a component made outside create() with this type.
  void stamp(Component& c) const { c.typeInfo_ = this; }
};

template <class T>
class TypeBuilder;

class Registry {
 public:
  template <class T, class Base = void>
  TypeBuilder<T> add(std::string name);

  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index t) const;
  template <class T>
  const TypeInfo* find() const { return find(std::type_index(typeid(T))); }
  // A new component of the named type, stamped with its type; nullptr if unknown.
  std::shared_ptr<Component> create(std::string_view name) const;
  std::vector<std::string> names() const;

  // The layer names scene files may use (the engine's, and those a program adds).
  LayerNames& layerNames() { return layerNames_; }
  const LayerNames& layerNames() const { return layerNames_; }

 private:
  template <class T>
  friend class TypeBuilder;
  TypeInfo& insert(std::string name, std::type_index t, const TypeInfo* base);
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
  LayerNames layerNames_;
};

namespace detail {
template <class P>
std::any parseArgAs(const nlohmann::json& j, LoadContext& ctx) {
  std::decay_t<P> v{};
  SettingTraits<std::decay_t<P>>::read(v, j, ctx);
  return std::any(std::move(v));
}
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class M>
  TypeBuilder& setting(std::string name, M T::*member) {
    SettingInfo s;
    s.name = std::move(name);
    s.read = [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
      SettingTraits<M>::read(static_cast<T&>(c).*member, j, ctx);
    };
    s.write = [member](const Component& c, SaveContext& ctx) {
      return SettingTraits<M>::write(static_cast<const T&>(c).*member, ctx);
    };
    info_.settings.push_back(std::move(s));
    return *this;
  }

  // Keys that scene files set but nothing reads: the loader accepts and drops them.
  TypeBuilder& ignores(std::initializer_list<std::string_view> names) {
    for (auto n : names) info_.ignoredSettings.emplace_back(n);
    return *this;
  }

  template <class R, class C, class... P>
    requires std::is_base_of_v<C, T>
  TypeBuilder& op(std::string name, R (C::*fn)(P...)) {
    OpInfo o;
    o.name = std::move(name);
    o.arity = sizeof...(P);
    o.call = [fn](Component& c, std::span<const std::any> args) -> bool {
      return callWith<R, C, P...>(static_cast<T&>(c), fn, args, std::index_sequence_for<P...>{});
    };
    if constexpr (sizeof...(P) == 1) {
      o.parseArg = [](const nlohmann::json& j, LoadContext& ctx) {
        return detail::parseArgAs<std::tuple_element_t<0, std::tuple<P...>>>(j, ctx);
      };
    }
    info_.ops.push_back(std::move(o));
    return *this;
  }

  // An operation written as a function of the component: op("Name", [](T& self, float v) {...}).
  template <class F>
  TypeBuilder& opFn(std::string name, F fn) {
    return opFnImpl(std::move(name), std::function(fn));
  }

  const TypeInfo& info() const { return info_; }

 private:
  template <class R, class C, class... P, size_t... I>
  static bool callWith(T& self, R (C::*fn)(P...), std::span<const std::any> args, std::index_sequence<I...>) {
    if constexpr (sizeof...(P) == 0) {
      (self.*fn)();
      return true;
    } else {
      if (args.size() < sizeof...(P)) return false;
      auto converted = std::make_tuple(anyTo<std::decay_t<P>>(args[I])...);
      if (!(std::get<I>(converted).has_value() && ...)) return false;
      (self.*fn)(std::forward<P>(*std::get<I>(converted))...);
      return true;
    }
  }

  template <class R, class Self, class... P>
  TypeBuilder& opFnImpl(std::string name, std::function<R(Self&, P...)> f) {
    OpInfo o;
    o.name = std::move(name);
    o.arity = sizeof...(P);
    o.call = [f](Component& c, std::span<const std::any> args) -> bool {
      return callFn(f, static_cast<T&>(c), args, std::index_sequence_for<P...>{});
    };
    if constexpr (sizeof...(P) == 1) {
      o.parseArg = [](const nlohmann::json& j, LoadContext& ctx) {
        return detail::parseArgAs<std::tuple_element_t<0, std::tuple<P...>>>(j, ctx);
      };
    }
    info_.ops.push_back(std::move(o));
    return *this;
  }

  template <class R, class Self, class... P, size_t... I>
  static bool callFn(const std::function<R(Self&, P...)>& f, T& self, std::span<const std::any> args,
                     std::index_sequence<I...>) {
    if (args.size() < sizeof...(P)) return false;
    auto converted = std::make_tuple(anyTo<std::decay_t<P>>(args[I])...);
    if constexpr (sizeof...(P) > 0)
      if (!(std::get<I>(converted).has_value() && ...)) return false;
    f(self, std::forward<P>(*std::get<I>(converted))...);
    return true;
  }

  TypeInfo& info_;
};

template <class T, class Base>
TypeBuilder<T> Registry::add(std::string name) {
  static_assert(std::is_base_of_v<Component, T>, "registered types are components");
  const TypeInfo* base = nullptr;
  if constexpr (!std::is_void_v<Base>) {
    static_assert(std::is_base_of_v<Base, T>, "Base must be a base class of T");
    base = find(std::type_index(typeid(Base)));
  }
  TypeInfo& info = insert(std::move(name), std::type_index(typeid(T)), base);
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    info.create = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
  }
  return TypeBuilder<T>(info);
}

}  // namespace fp
