// FileManager: keeps one text on the web text store. LadeText fetches it with a GET of
// `getURL` and hands it on through `DataReceived` (the comments bind their parser);
// SpeicherText posts a new text as the multipart field "curScoreKey" to `postURL`.
//
// Requests go through the world's HttpClient and are polled once per frame by a timed
// task of this component, so `DataReceived` is raised on the main thread and nothing
// waits on the network. Each request has a time-out (`timeoutSeconds`). A failed
// request, an error status or an answer that is not text is logged and changes nothing:
// `file` keeps the last good text and no listener hears of it.
//
// A save does not stop a load that is under way: both answers are dealt with. A load
// asked for while a save is under way is dropped (the store is being written). `issaving`
// is true while at least one save is in flight and is cleared however the save ends
// (answer, error, time-out, the component stopping). Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/task.h"
#include "platform/net/http_client.h"

namespace fp {

class Registry;

class FileManager : public Component {
 public:
  // The store addresses; empty: the store of this run (--store) + "load.php" / "save.php".
  std::string getURL;
  std::string postURL;
  // How long one request may take, whole, before it is given up.
  float timeoutSeconds = 10;
  // One text per key on the store (`?key=`); empty: the store's default text. "{scene}"
  // in it stands for the name of the scene this node is in, so scenes that share their
  // comment controls keep their own comments.
  std::string key;
  // Sent as X-Store-Token when set (a store started with --token wants it).
  std::string storeToken;
  bool issaving = false;
  Event<std::string> DataReceived;
  std::string file;

  // The key as sent: "{scene}" filled in, and escaped for the address.
  std::string storeKey() const;

  // Starts a load unless a save is under way (then the call is dropped).
  void LadeText();
  // LadeText, then a note that the answer is awaited.
  void LoadFile();
  // Posts `fileInhalt`; an empty text is refused.
  void SpeicherText(const std::string& fileInhalt);
  void SaveFile(const std::string& tmp) { SpeicherText(tmp); }
  // Posts the last loaded text back.
  void SpeichereDateninsWeb() { SpeicherText(file); }

  // `stringValue` read as a decimal number (point as separator, spaces around allowed),
  // else `defaultValue`. Non-finite numbers count as no number.
  static float GetFloat(const std::string& stringValue, float defaultValue);
  // A vector written "(x, y, z)": the first and last character are the brackets, the
  // rest is split at commas and the first three pieces are read with GetFloat's rules.
  // `defaultValue` when there are fewer than three pieces or a piece is no number.
  static Vec3 GetVector(const std::string& s, const Vec3& defaultValue);

  bool loadPending() const { return loadPending_; }

  // For callers that merge before they save: a GET of the load address and a POST of
  // `text` that the store takes only while its newest version is `ifMatch` (an empty tag:
  // only while nothing is stored yet). The caller polls the request; `DataReceived` and
  // `file` are untouched. Null when nothing can be sent.
  HttpRequestRef sendLoad();
  HttpRequestRef sendSave(const std::string& text, const std::string& ifMatch);
  // The addresses with the key.
  std::string loadAddress() const;
  std::string saveAddress() const;

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onCreate() override;

 private:
  HttpClient* client();
  std::chrono::milliseconds timeout() const;
  HttpHeaders tokenHeaders() const;
  Task loadTask(HttpRequestRef request);
  Task saveTask(HttpRequestRef request);
  // Keeps the loaded text and tells the listeners.
  void GebeDatenzurueck(const std::string& txt);

  bool loadPending_ = false;
  int savesInFlight_ = 0;
};

void registerFileManager(Registry& r);

}  // namespace fp
