// Test components that record their lifecycle calls.
#pragma once

#include <string>
#include <vector>

#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace fp::test {

// Shared record of lifecycle calls as "label:what" strings, in the order they happened. Several
// probes can write to one journal, which makes the order between components visible.
struct Journal {
  std::vector<std::string> calls;
  void add(const std::string& s) { calls.push_back(s); }
  size_t count(const std::string& s) const {
    size_t n = 0;
    // The comparison adds 1 for an exact match and 0 otherwise.
    for (auto& c : calls) n += c == s;
    return n;
  }
  void clear() { calls.clear(); }
};

class Probe : public Component {
 public:
  std::string label = "p";
  // Borrowed; null turns recording off. A journal that is set must outlive the probe or be unset
  // first, since disabling and destroying write to it too.
  Journal* journal = nullptr;
  int value = 0;
  float speed = 1;
  std::string text;
  Ref<Node> other;
  Ref<Probe> peer;
  Event<> fired;
  Event<int> firedInt;
  std::vector<int> got;

  // Leaves -1 as its mark, so a call without an argument shows up in the same list as the values
  // from Take.
  void Poke() { got.push_back(-1); }
  void Take(int v) { got.push_back(v); }
  void SetSpeed(float s) { speed = s; }

  // Runs after "update" has been noted, so whatever the hook triggers is recorded behind it.
  std::function<void(Probe&)> onUpdate;

 protected:
  void note(const char* what) {
    if (journal) journal->add(label + ":" + what);
  }
  void onCreate() override { note("create"); }
  void onEnable() override { note("enable"); }
  void onStart() override { note("start"); }
  void update(float) override {
    note("update");
    if (onUpdate) onUpdate(*this);
  }
  void lateUpdate(float) override { note("late"); }
  void fixedUpdate(float) override { note("fixed"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
};

// Scenes can set or call what is registered here. The journal, got and onUpdate are left out and
// are filled by code.
inline void registerProbe(Registry& r) {
  r.add<Probe>("Probe")
      .setting("label", &Probe::label)
      .setting("value", &Probe::value)
      .setting("speed", &Probe::speed)
      .setting("text", &Probe::text)
      .setting("other", &Probe::other)
      .setting("peer", &Probe::peer)
      .setting("fired", &Probe::fired)
      .setting("firedInt", &Probe::firedInt)
      .op("Poke", &Probe::Poke)
      .op("Take", &Probe::Take)
      .op("SetSpeed", &Probe::SetSpeed);
}

}  // namespace fp::test
