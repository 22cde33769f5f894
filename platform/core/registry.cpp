/*
 * Answers questions about a type by walking the base links between type records, and keeps the
 * records themselves. insert files one record under both its name and its C++ type; create finds a
 * record by name and runs its factory. Lookups start at the most derived type, so a nearer entry
 * hides a base's entry of the same name.
 */
#include "platform/core/registry.h"

namespace fp {

const SettingInfo* TypeInfo::findSetting(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& s : t->settings)
      if (s.name == n) return &s;
  return nullptr;
}

bool TypeInfo::ignoresSetting(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& s : t->ignoredSettings)
      if (s == n) return true;
  return false;
}

const OpInfo* TypeInfo::findOp(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& o : t->ops)
      if (o.name == n) return &o;
  return nullptr;
}

bool TypeInfo::isA(const TypeInfo* other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == other) return true;
  return false;
}

std::vector<const SettingInfo*> TypeInfo::allSettings() const {
  std::vector<const TypeInfo*> chain;
  // Inserting at the front reverses the walk: Derived then Base becomes Base, Derived.
  for (const TypeInfo* t = this; t; t = t->base) chain.insert(chain.begin(), t);
  std::vector<const SettingInfo*> out;
  for (auto* t : chain)
    for (auto& s : t->settings) out.push_back(&s);
  return out;
}

TypeInfo& Registry::insert(std::string name, std::type_index t, const TypeInfo* base) {
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = t;
  info->base = base;
  TypeInfo& ref = *info;
  // byName_ owns the record and byType_ borrows it; moving the unique_ptr leaves the record's
  // address unchanged, so ref stays valid.
  byName_[name] = std::move(info);
  byType_[t] = &ref;
  return ref;
}

const TypeInfo* Registry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::find(std::type_index t) const {
  auto it = byType_.find(t);
  return it == byType_.end() ? nullptr : it->second;
}

std::shared_ptr<Component> Registry::create(std::string_view name) const {
  const TypeInfo* t = find(name);
  // An abstract type, or one without a default constructor, has a record but an empty create.
  if (!t || !t->create) return nullptr;
  auto c = t->create();
  t->stamp(*c);
  return c;
}

std::vector<std::string> Registry::names() const {
  std::vector<std::string> out;
  for (auto& [n, _] : byName_) out.push_back(n);
  return out;
}

}  // namespace fp
