/*
 * Runs the per-frame input update and keeps the parsed action assets. Asset texts are parsed into
 * data_, and instances are made from that data on request, either shared by name or private to the
 * caller. Instances, devices and undelivered notifications meet in one shared runtime. update
 * alternates between changing device state, evaluating the live assets and delivering what they
 * queued, so handlers run between events and not in the middle of an evaluation.
 */
#include "platform/input/input_system.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"
#include "platform/input/binding_runtime.h"

namespace fp {

InputSystem::InputSystem(Log& log) : log_(log), runtime_(std::make_shared<InputRuntime>()) {
  runtime_->log = &log_;
}

InputSystem::~InputSystem() = default;

std::vector<AssetLoadError> InputSystem::addAssetText(std::string_view json, const std::string& file) {
  auto r = parseActionAsset(json, file);
  for (const auto& e : r.errors) log_.warning(e.message());
  if (r.asset) {
    if (data_.count(r.asset->name)) log_.warning("input: asset '" + r.asset->name + "' of " + file + " replaces an earlier one");
    // The key is copied out first because the asset that holds the name is moved from in the same
    // call.
    std::string name = r.asset->name;
    // Replaces the parsed data only. An instance already in shared_ is left alone, and sharedAsset
    // goes on returning it.
    data_.insert_or_assign(std::move(name), std::move(*r.asset));
  }
  return r.errors;
}

std::vector<AssetLoadError> InputSystem::loadAssetFolder(const std::filesystem::path& dir) {
  std::vector<AssetLoadError> errors;
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  if (ec) {
    log_.warning("input: cannot read the action assets in " + dir.string() + ": " + ec.message());
    return errors;
  }
  // Directory order is unspecified, and a later asset replaces an earlier one of the same name.
  // Sorting makes the winner predictable: if a.json and b.json both define an asset X, b.json
  // wins.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // Tests the file stream, not ss. An empty file sets the fail bit on ss alone, so it still goes
    // to the parser as empty text.
    if (!in) {
      errors.push_back({f.string(), {}, {}, {}, "cannot be read"});
      log_.warning(errors.back().message());
      continue;
    }
    auto e = addAssetText(ss.str(), f.filename().string());
    errors.insert(errors.end(), e.begin(), e.end());
  }
  return errors;
}

bool InputSystem::hasAsset(std::string_view name) const { return data_.find(name) != data_.end(); }

std::vector<std::string> InputSystem::assetNames() const {
  std::vector<std::string> out;
  for (const auto& [n, d] : data_) out.push_back(n);
  return out;
}

std::shared_ptr<InputActionAsset> InputSystem::sharedAsset(std::string_view name) {
  if (auto it = shared_.find(name); it != shared_.end()) return it->second;
  auto a = createAsset(name);
  // A failed lookup is not cached, so an asset added later under this name is found by the next
  // call.
  if (a) shared_.emplace(std::string(name), a);
  return a;
}

std::shared_ptr<InputActionAsset> InputSystem::createAsset(std::string_view name) {
  auto it = data_.find(name);
  if (it == data_.end()) {
    log_.warning("input: no action asset named '" + std::string(name) + "'");
    return nullptr;
  }
  return createAsset(it->second);
}

std::shared_ptr<InputActionAsset> InputSystem::createAsset(const ActionAssetData& data) {
  auto& assets = runtime_->assets;
  // The runtime holds assets weakly. Dropping the expired entries before each creation keeps the
  // list from growing with instances that are gone.
  assets.erase(std::remove_if(assets.begin(), assets.end(), [](const auto& w) { return w.expired(); }), assets.end());
  return InputActionAsset::create(data, runtime_);
}

const DeviceStates& InputSystem::devices() const { return runtime_->devices; }

uint64_t InputSystem::updateCount() const { return runtime_->update; }

double InputSystem::now() const { return runtime_->now; }

void InputSystem::evaluate(DeviceMask mask) {
  // Assets made by a handler during this pass are seen from the next event on.
  const auto assets = runtime_->assets;
  for (const auto& w : assets)
    if (auto a = w.lock()) ActionEval::evaluate(*a, *runtime_, mask);
}

void InputSystem::dispatch() {
  // Handlers may enable, disable and subscribe; what they cause is delivered later.
  auto pending = std::exchange(runtime_->pending, {});
  for (const auto& p : pending) ActionEval::deliver(p);
}

// Each event gets its own apply, evaluate and dispatch round. A key pressed and released within
// one frame is therefore seen as two changes, and handlers run before the next event alters the
// devices. The update count rises once per frame, however many events there are.
void InputSystem::update(double now) {
  auto& rt = *runtime_;
  rt.now = now;
  ++rt.update;
  evaluate(beginInputFrame(rt.devices));
  dispatch();
  for (const auto& e : queue_.take()) {
    applyInputEvent(rt.devices, e, now);
    evaluate(deviceOf(e));
    dispatch();
  }
  evaluate(0);  // timers that ran out
  dispatch();
}

float InputSystem::axis(std::string_view name) const {
  const auto& k = runtime_->devices.keyboard;
  // Opposite keys cancel out and doubled keys don't add up: D with LeftArrow gives 1 - 1 = 0, A
  // with LeftArrow gives -1.
  auto pair = [&](Key neg1, Key neg2, Key pos1, Key pos2) {
    const float pos = k.isDown(pos1) || k.isDown(pos2) ? 1.f : 0.f;
    const float neg = k.isDown(neg1) || k.isDown(neg2) ? 1.f : 0.f;
    return pos - neg;
  };
  if (name == "Horizontal") return pair(Key::LeftArrow, Key::A, Key::RightArrow, Key::D);
  if (name == "Vertical") return pair(Key::DownArrow, Key::S, Key::UpArrow, Key::W);
  log_.warningOnce("input axis " + std::string(name), "input: no axis named '" + std::string(name) + "'");
  return 0;
}

}  // namespace fp
