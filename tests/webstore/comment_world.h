// A world with a web text store client and a comment manager pointed at a store, for the
// comment tests: frames are stepped against real sockets until a condition holds.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "frame/launch_options.h"
#include "lessons/dialogue_manager.h"
#include "lessons/register_lesson_types.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/render/render_types.h"
#include "platform/ui/register_ui_types.h"
#include "ui/register_course_ui_types.h"
#include "platform/net/http_client.h"
#include "tests/support/test_world.h"
#include "webstore/comment_manager.h"
#include "webstore/file_manager.h"
#include "webstore/register_webstore_types.h"

namespace fp::test {

// Sets up a complete small world around a CommentManager, with its file manager, dialogue manager,
// cursor and edit field, all wired by references in one JSON scene. Tests act through cm, fm and
// dm and then call settle(), which steps frames until no load or save is under way. The three
// pointers refer to components inside tw and hold only as long as it does.
struct CommentWorld {
  TestWorld tw;
  FileManager* fm = nullptr;
  CommentManager* cm = nullptr;
  DialogueManager* dm = nullptr;
  // Counts the time stamps handed out, so two comments made by the same author in one world never
  // share a stamp.
  int clock = 0;

  explicit CommentWorld(const std::string& storeBase, const std::string& author = "anonymous",
                        float timeoutSeconds = 5) {
    // The scene names its component types as strings, so they are registered before it is loaded.
    // The services come first as well, so that the store's address and the HTTP client are there
    // when the components start.
    registerRenderTypes(tw->registry());
    registerUiTypes(tw->registry());
    registerCourseUiTypes(tw->registry());
    registerWebstoreTypes(tw->registry());
    registerLessonTypes(tw->registry());
    tw->addService(std::make_unique<LaunchOptions>()).storeUrl = storeBase;
    tw->addService(std::make_unique<HttpClient>());
    const nlohmann::json scene = {
        {"name", "comments"},
        {"nodes",
         {{{"id", "files"}, {"name", "Files"}, {"components", {{{"type", "FileManager"}, {"timeoutSeconds", timeoutSeconds}}}}},
          {{"id", "presenter"}, {"name", "Presenter"}, {"components", {{{"type", "DialogueManager"}}}}},
          {{"id", "cursor"}, {"name", "Cursor"}, {"active", false}},
          {{"id", "loaded"}, {"name", "Loaded"}},
          {{"id", "edit"}, {"name", "Edit"}, {"active", false},
           {"components", {{{"type", "RectTransform"}}, {{"type", "InputField"}}}}},
          {{"id", "comments"},
           {"name", "Comments"},
           {"components",
            {{{"type", "CommentManager"},
              {"Author", author},
              {"commentPrefab", "template:CommentBubble"},
              {"fileManager", "#files/FileManager"},
              {"dialogueManager", "#presenter/DialogueManager"},
              {"CursorTransform", "#cursor"},
              {"EditInputField", "#edit/InputField"},
              {"CommentTransform", "#loaded"}}}}}}}};
    auto err = tw->loadSceneJson(scene, "comments");
    EXPECT_FALSE(err) << err->message();
    fm = tw->find("Files")->getComponent<FileManager>();
    cm = tw->find("Comments")->getComponent<CommentManager>();
    dm = tw->find("Presenter")->getComponent<DialogueManager>();
    // The stamps read "anna time 1", "anna time 2" and so on. The lambda keeps a pointer to this
    // object, so a CommentWorld must stay where it was built.
    cm->setClock([this, author] { return author + " time " + std::to_string(++clock); });
    // idle() is also true before a load has begun, and settle() would then return without a single
    // frame. This step lets the components start first.
    tw.step(1);
  }

  template <class F>
  bool runUntil(F done) {
    // The condition is tested before each step, so one that already holds costs no frame. The
    // pause gives the socket threads time to work, and 5000 passes bound the wait to at least five
    // seconds before it gives up.
    for (int k = 0; k < 5000; ++k) {
      if (done()) return true;
      tw.step(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  bool idle() { return !cm->loading() && !cm->saving(); }
  // A false result means the wait ran out with a load or save still going, so callers assert on
  // it.
  bool settle() { return runUntil([&] { return idle(); }); }
  bool logHas(const std::string& text) {
    for (const auto& l : tw.log().lines())
      if (l.text.find(text) != std::string::npos) return true;
    return false;
  }
  // Lists the comments as this learner has them now, including ones not saved yet, in the order
  // the manager keeps them.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& c : cm->commentStructure.comments) out.push_back(c->text);
    return out;
  }
};

}  // namespace fp::test
