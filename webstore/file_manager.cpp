/*
 * Moves one text between the web store and the program. A load or save builds its address and
 * headers, gets the client and starts a coroutine task that polls the request until it is done; a
 * good load ends in GebeDatenzurueck, while a save reports only its failure. Guard objects in
 * those tasks drive `issaving` and `loadPending_`, which LadeText reads before it starts. sendLoad
 * and sendSave share the addresses and the token but touch neither flag. GetFloat and GetVector
 * are independent helpers that read numbers from text.
 */
#include "webstore/file_manager.h"

#include <cctype>

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "frame/launch_options.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

namespace fp {

namespace {

constexpr const char* kDefaultStore = "http://127.0.0.1:8787/";

// Whether a load answer can be a stored text: valid UTF-8 without control bytes other
// than tab and line breaks. An HTML error page passes; a binary blob or a cut-off
// multibyte sequence does not.
bool looksLikeText(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
      if (c == 0x7f) return false;
      ++i;
      continue;
    }
    size_t extra = 0;
    // The lead byte tells how many continuation bytes follow. 0xc0 and 0xc1 could only start
    // overlong forms and bytes above 0xf4 would pass the end of Unicode, so they fall through to
    // the refusal, as does a stray continuation byte.
    if (c >= 0xc2 && c <= 0xdf) extra = 1;
    else if (c >= 0xe0 && c <= 0xef) extra = 2;
    else if (c >= 0xf0 && c <= 0xf4) extra = 3;
    else return false;
    // The last continuation byte must lie inside the string. A text ending in a lone 0xc3 has
    // `extra` 1 and i + 1 equal to the size, so it is refused before s[i + k] is read.
    if (i + extra >= s.size()) return false;
    for (size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// The RAII end of a save: however its task ends (answer, error, time-out, the component
// stopping its tasks), the count drops and `issaving` follows it.
struct SaveInFlight {
  int& count;
  bool& flag;
  // A count is needed because saves may overlap: with two in flight, the first to end takes it
  // from 2 to 1 and the flag stays true; the second takes it to 0 and clears it.
  SaveInFlight(int& c, bool& f) : count(c), flag(f) { flag = ++count > 0; }
  ~SaveInFlight() { flag = --count > 0; }
  SaveInFlight(const SaveInFlight&) = delete;
  SaveInFlight& operator=(const SaveInFlight&) = delete;
};

// A plain flag is enough for loads, since LadeText turns a second one away while the first is
// pending.
struct LoadInFlight {
  bool& flag;
  explicit LoadInFlight(bool& f) : flag(f) { flag = true; }
  ~LoadInFlight() { flag = false; }
  LoadInFlight(const LoadInFlight&) = delete;
  LoadInFlight& operator=(const LoadInFlight&) = delete;
};

}  // namespace

void FileManager::onCreate() {
  std::string base = kDefaultStore;
  if (World* w = world())
    if (auto* launch = w->service<LaunchOptions>(); launch && !launch->storeUrl.empty()) base = launch->storeUrl;
  // `base` is never empty here, because an empty launch address leaves the default in place. The
  // slash lets the script name be appended directly; an address that was set beforehand is kept
  // unchanged.
  if (base.back() != '/') base += '/';
  if (getURL.empty()) getURL = base + "load.php";
  if (postURL.empty()) postURL = base + "save.php";
}

// The shared gate for sending: null means that the component is inactive or the world has no
// client, and callers then start no request.
HttpClient* FileManager::client() {
  if (!isActiveAndEnabled()) {
    log().warning("FileManager on '" + (node() ? node()->path() : std::string("?")) + "' is not active; nothing is sent");
    return nullptr;
  }
  World* w = world();
  HttpClient* c = w ? w->service<HttpClient>() : nullptr;
  if (!c) log().warningOnce("FileManager.noClient", "FileManager: this program has no web client; nothing is sent");
  return c;
}

std::chrono::milliseconds FileManager::timeout() const {
  // Zero, negative and non-finite settings fall back to ten seconds. Rounding up keeps a tiny
  // positive value from becoming a zero time-out: 0.0004 s gives 1 ms.
  const float s = std::isfinite(timeoutSeconds) && timeoutSeconds > 0 ? timeoutSeconds : 10.0f;
  return std::chrono::milliseconds(static_cast<long long>(std::ceil(s * 1000.0f)));
}

void FileManager::LadeText() {
  log().info("Lade...");
  if (issaving) {
    log().info("FileManager: load dropped while a save is under way");
    return;
  }
  if (loadPending_) {
    log().info("FileManager: a load is already under way");
    return;
  }
  HttpClient* c = client();
  if (!c) return;
  startTask(loadTask(c->get(loadAddress(), timeout(), tokenHeaders())));
}

HttpHeaders FileManager::tokenHeaders() const {
  HttpHeaders h;
  if (!storeToken.empty()) h.emplace_back("X-Store-Token", storeToken);
  return h;
}

// Fills in the scene name first and escapes afterwards, so special characters in the name are
// escaped too. The key "{scene}/a b" in a scene called "Lab" becomes "Lab%2Fa%20b".
std::string FileManager::storeKey() const {
  std::string k = key;
  static const std::string kScene = "{scene}";
  const std::string sceneName = node() && node()->scene() ? node()->scene()->name() : std::string();
  // The search resumes behind the inserted name, so a scene name that itself contains "{scene}" is
  // not expanded again and the loop ends.
  for (size_t p = k.find(kScene); p != std::string::npos; p = k.find(kScene, p + sceneName.size()))
    k.replace(p, kScene.size(), sceneName);
  // Only unreserved characters go into the address as they are.
  std::string out;
  // The unsigned type matters: isalnum needs a non-negative value, and the two hex digits are
  // table indexes taken from the high and low four bits.
  for (unsigned char c : k) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      static const char* hex = "0123456789ABCDEF";
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string FileManager::loadAddress() const {
  const std::string k = storeKey();
  if (k.empty()) return getURL;
  // An address that already carries a query gets the key as a further parameter. With an empty key
  // the address is used as it stands.
  return getURL + (getURL.find('?') == std::string::npos ? "?key=" : "&key=") + k;
}

std::string FileManager::saveAddress() const {
  const std::string k = storeKey();
  if (k.empty()) return postURL;
  return postURL + (postURL.find('?') == std::string::npos ? "?key=" : "&key=") + k;
}

HttpRequestRef FileManager::sendLoad() {
  HttpClient* c = client();
  if (!c) return nullptr;
  return c->get(loadAddress(), timeout(), tokenHeaders());
}

HttpRequestRef FileManager::sendSave(const std::string& text, const std::string& ifMatch) {
  HttpClient* c = client();
  if (!c) return nullptr;
  HttpHeaders h = tokenHeaders();
  // The two headers are HTTP preconditions: `*` asks for a write only if nothing exists yet, a tag
  // only if that version is still current.
  if (ifMatch.empty())
    h.emplace_back("If-None-Match", "*");
  else
    h.emplace_back("If-Match", ifMatch);
  return c->postForm(saveAddress(), {{"curScoreKey", text}}, timeout(), std::move(h));
}

void FileManager::LoadFile() {
  LadeText();
  log().info("Warte auf geladene Daten.....");
}

// The request is taken by value so that the coroutine frame holds it across the wait; the plain
// pointer used for polling depends on that.
Task FileManager::loadTask(HttpRequestRef request) {
  LoadInFlight pending(loadPending_);
  log().info("Starte Laden...");
  // A named awaiter holding a plain pointer: GCC 12 mishandles temporaries with
  // non-trivial captures inside co_await expressions.
  const HttpRequest* req = request.get();
  WaitUntil answered{[req] { return req->done(); }};
  co_await answered;
  const HttpResult r = request->result();
  if (!r.ok()) {
    log().warning("FileManager: load from " + getURL + " failed: " + r.describe() + "; the text stays as it was");
    co_return;
  }
  // Checked before anything is stored, so a refused answer reaches neither `file` nor the
  // listeners.
  if (!looksLikeText(r.body)) {
    log().warning("FileManager: load from " + getURL + " answered " + std::to_string(r.body.size()) +
                  " bytes that are not text; the text stays as it was");
    co_return;
  }
  log().info("gefunden");
  GebeDatenzurueck(r.body);
}

void FileManager::GebeDatenzurueck(const std::string& txt) {
  // Stored before the event is raised, so a listener that reads `file` already finds the new text.
  file = txt;
  DataReceived.invoke(txt);
}

// Does not write `file`: SpeichereDateninsWeb therefore goes on posting the last loaded text, not
// the last saved one.
void FileManager::SpeicherText(const std::string& fileInhalt) {
  log().info("SpeicherDatei: " + fileInhalt);
  if (fileInhalt.empty()) {
    log().warning("Fehler: Kein Text eingegeben!");
    return;
  }
  // A load under way goes on: its answer is still wanted (the comments it brings).
  HttpClient* c = client();
  if (!c) return;
  startTask(saveTask(c->postForm(saveAddress(), {{"curScoreKey", fileInhalt}}, timeout(), tokenHeaders())));
}

Task FileManager::saveTask(HttpRequestRef request) {
  // Lives as long as the coroutine frame, which is what clears the flag even when the task is
  // stopped during the wait.
  SaveInFlight saving(savesInFlight_, issaving);
  // A named awaiter holding a plain pointer: GCC 12 mishandles temporaries with
  // non-trivial captures inside co_await expressions.
  const HttpRequest* req = request.get();
  WaitUntil answered{[req] { return req->done(); }};
  co_await answered;
  const HttpResult r = request->result();
  if (!r.ok()) log().warning("FileManager: save to " + postURL + " failed: " + r.describe());
}

float FileManager::GetFloat(const std::string& stringValue, float defaultValue) {
  std::string t = trimmed(stringValue);
  // from_chars accepts neither a leading plus nor leading spaces, so both are removed first. One
  // plus is allowed; "++5" and "+ 5" give the default.
  if (!t.empty() && t.front() == '+') t.erase(0, 1);
  if (t.empty() || t.front() == '+' || t.front() == ' ') return defaultValue;
  float v = 0;
  const char* end = t.data() + t.size();
  const auto [p, ec] = std::from_chars(t.data(), end, v, std::chars_format::fixed | std::chars_format::scientific);
  // The whole text must be used up: "1,5" stops at the comma and gives the default instead of 1.
  if (ec != std::errc() || p != end || !std::isfinite(v)) return defaultValue;
  return v;
}

Vec3 FileManager::GetVector(const std::string& s, const Vec3& defaultValue) {
  if (s.size() < 2) return defaultValue;
  // Drops the first and last character without checking that they are brackets. "(1, 2.5, -3)"
  // leaves "1", " 2.5" and " -3" as pieces; GetFloat trims the spaces, and pieces after the third
  // are ignored.
  const std::string inner = s.substr(1, s.size() - 2);
  std::vector<std::string> pieces;
  size_t from = 0;
  while (true) {
    const auto comma = inner.find(',', from);
    pieces.push_back(inner.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  if (pieces.size() < 3) return defaultValue;
  Vec3 v;
  for (int k = 0; k < 3; ++k) {
    // NaN can serve as the failure mark because GetFloat never returns a parsed NaN. One bad piece
    // gives up the whole vector, so no half-read value is returned.
    const float nan = std::nanf("");
    const float f = GetFloat(pieces[static_cast<size_t>(k)], nan);
    if (std::isnan(f)) return defaultValue;
    v[k] = f;
  }
  return v;
}

void FileManager::dumpState(nlohmann::json& out) const {
  out["getURL"] = getURL;
  out["postURL"] = postURL;
  out["issaving"] = issaving;
  out["loadPending"] = loadPending_;
  // Only the length of the text is dumped, not its content.
  out["fileLength"] = file.size();
}

void registerFileManager(Registry& r) {
  r.add<FileManager>("FileManager")
      .setting("getURL", &FileManager::getURL)
      .setting("postURL", &FileManager::postURL)
      .setting("timeoutSeconds", &FileManager::timeoutSeconds)
      .setting("key", &FileManager::key)
      .setting("storeToken", &FileManager::storeToken)
      .setting("issaving", &FileManager::issaving)
      .setting("DataReceived", &FileManager::DataReceived)
      .setting("file", &FileManager::file)
      .op("LadeText", &FileManager::LadeText)
      .op("LoadFile", &FileManager::LoadFile)
      .op("SpeicherText", &FileManager::SpeicherText)
      .op("SaveFile", &FileManager::SaveFile)
      .op("SpeichereDateninsWeb", &FileManager::SpeichereDateninsWeb);
}

}  // namespace fp
