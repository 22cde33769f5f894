/*
 * Keeps the live comments, their bubbles in the scene and the stored JSON text in step. A load
 * fills the list and `baseline_`; adding, editing, moving and deleting then change memory alone
 * until SaveComments runs. A save fetches the stored set again, merges it with a snapshot and the
 * baseline, posts the result and brings the live list in line through adopt. Loading and saving
 * are tasks that wait for their requests, so the learner can go on changing comments in between;
 * snapshots and the busy flags exist for that. Whatever drops a comment must first end a move or
 * edit of it.
 */
#include "webstore/comment_manager.h"

#include <ctime>

#include <nlohmann/json.hpp>

#include "input/grab/position_on_plane.h"
#include "frame/main_settings.h"
#include "frame/ui_texts.h"
#include "lessons/dialogue_manager.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_text.h"
#include "webstore/comment_merge.h"
#include "webstore/comment_visuals.h"
#include "webstore/file_manager.h"

namespace fp {

namespace {

// Ends the flag however the task ends (answer, failure, the component going away).
struct Busy {
  bool& flag;
  explicit Busy(bool& f) : flag(f) { flag = true; }
  ~Busy() { flag = false; }
  // A copy's destructor would clear the flag while the task is still running.
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;
};

// Deep copies without bubble or manager. The live comments can be edited while a request is under
// way, and sharing the pointers would let those edits change the snapshot or the baseline
// afterwards.
std::vector<CommentPtr> records(const std::vector<CommentPtr>& live) {
  std::vector<CommentPtr> out;
  for (const auto& c : live) {
    auto r = std::make_shared<Comment>();
    r->ShowInStep = c->ShowInStep;
    r->text = c->text;
    r->author = c->author;
    r->timeStamp = c->timeStamp;
    r->commentPosition = c->commentPosition;
    out.push_back(std::move(r));
  }
  return out;
}

// Compares identity through sameComment, so a comment whose text or position has changed still
// counts as contained.
bool contains(const std::vector<CommentPtr>& list, const Comment& c) {
  for (const auto& p : list)
    if (sameComment(*p, c)) return true;
  return false;
}

}  // namespace

void CommentManager::onStart() { LoadComments(); }

// Besides destroying the bubbles, this cuts each comment's link back to the manager, so a comment
// still held elsewhere cannot call into a destroyed one.
void CommentManager::onDestroy() { ClearComments(); }

// Gives -1 without a dialogue manager. UpdateVisibilty shows comments carrying -1 at every step,
// so comments made in such a scene are not tied to one.
int CommentManager::currentStep() const {
  const DialogueManager* d = dialogueManager.get();
  return d ? d->MyProgress : -1;
}

// The stamp is part of a comment's identity but resolves to whole seconds; AddComment takes care
// of clashes.
std::string CommentManager::nowText() const {
  if (now_) return now_();
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[64];
  std::strftime(buf, sizeof buf, "%d.%m.%Y %H:%M:%S", &local);
  return buf;
}

CommentManager::ScreenLine CommentManager::notReached() {
  return {"Comments not saved: the comment store cannot be reached.",
          "Kommentare nicht gespeichert: der Kommentarspeicher ist nicht erreichbar."};
}

void CommentManager::say(const std::string& text, bool warning, const ScreenLine& onScreen) {
  if (warning)
    log().warning(text);
  else
    log().info(text);
  if (UiText* t = statusText.get()) {
    t->SetText(chosenLanguage(settings_, world()) == Language::German ? onScreen.de : onScreen.en);
    if (t->node()) t->node()->setActive(true);
  }
}

// An explicitly set plane wins over the one found on the cursor; callers must handle null when
// there is neither.
PositionOnPlane* CommentManager::plane() {
  if (PositionOnPlane* p = cursorPlane.get()) return p;
  if (Node* c = CursorTransform.get()) return c->getComponent<PositionOnPlane>();
  return nullptr;
}

// Copies the record rather than listing it, so the baseline and merged sets never share objects
// with the live list. `parent` may be null.
CommentPtr CommentManager::makeComment(const Comment& record, Node* parent) {
  auto c = std::make_shared<Comment>();
  c->ShowInStep = record.ShowInStep;
  c->text = record.text;
  c->author = record.author;
  c->timeStamp = record.timeStamp;
  c->commentPosition = record.commentPosition;
  c->commentManager = this;
  World* w = world();
  if (w && commentPrefab) {
    if (Node* bubble = w->instantiate(*commentPrefab, record.commentPosition, Quat{1, 0, 0, 0}, parent)) {
      bubble->setPosition(record.commentPosition);
      // A name of its own, so that a script or a learner's report can point at one bubble.
      bubble->setName("Comment" + std::to_string(++bubbleSerial_));
      c->CommentObject = bubble->ref();
      if (auto* v = bubble->getComponentInChildren<CommentVisuals>(true)) {
        v->comment = c;
        v->SetCommentText(c->text, c->author, c->timeStamp);
        // A bubble made while comments are switched off has to start out hidden as well.
        v->GeneralShowMe(CommentsGeneralVisible);
      }
    }
  } else if (!commentPrefab) {
    log().warningOnce("CommentManager.noPrefab", "CommentManager: no commentPrefab is set; comments have no bubbles");
  }
  // Listed even when no bubble could be made, so the comment still takes part in saving and
  // merging.
  commentStructure.comments.push_back(c);
  return c;
}

// Empties the list even when a load is already under way; that load then fills it, and no second
// request is sent. Local comments that were not saved are lost here.
void CommentManager::LoadComments() {
  ClearComments();
  if (loading_) return;
  startTask(loadTask());
}

Task CommentManager::loadTask() {
  // Lives in the coroutine's frame, so each co_return below ends the flag.
  Busy busy(loading_);
  if (!world() || !world()->service<HttpClient>()) {
    // A run without a web client (scene tests, tools): comments stay in memory.
    log().info("CommentManager: this program has no web client; comments are not loaded");
    co_return;
  }
  FileManager* fm = fileManager.get();
  HttpRequestRef req = fm ? fm->sendLoad() : nullptr;
  if (!req) {
    say("Comments could not be loaded: no web text store", true,
        {"Comments could not be loaded: no comment store is set.", "Kommentare nicht geladen: kein Kommentarspeicher eingestellt."});
    co_return;
  }
  log().info("Lade...");
  // `req` stays in the coroutine's frame and keeps the request alive, so the raw pointer in the
  // lambda holds for the whole wait.
  const HttpRequest* r = req.get();
  WaitUntil answered{[r] { return r->done(); }};
  co_await answered;
  const HttpResult res = req->result();
  // A 404 without a transport error is an answer, not a failure. Treating it as a failure would
  // leave `loadedOnce_` false, and the first comment of a new scene could never be saved.
  if (res.error.empty() && res.status == 404) {
    // Nothing stored yet: an empty set, loaded.
    loadedOnce_ = true;
    baseline_.clear();
    UpdateVisibilty();
    co_return;
  }
  if (!res.ok()) {
    // Working without the store is normal offline; the screen says it, the log notes it.
    say("Comments could not be loaded (" + res.describe() + "); they will not be saved until a load works", false,
        {"Comments are offline: the comment store cannot be reached.",
         "Kommentare offline: der Kommentarspeicher ist nicht erreichbar."});
    co_return;
  }
  log().info("gefunden");
  // Tells an empty comment list from text that is no list at all; both give an empty vector.
  // Taking the second for the first would open the way to saving over text nobody could read.
  bool readable = false;
  const auto loaded = commentsFromText(res.body, log(), &readable);
  if (!readable) {
    say("Comments could not be read; they will not be saved until a load works", true,
        {"The stored comments could not be read; new ones are not saved.",
         "Die gespeicherten Kommentare sind nicht lesbar; neue werden nicht gespeichert."});
    co_return;
  }
  loadedOnce_ = true;
  // Later saves measure the learner's changes against this: an own comment that is here but no
  // longer in the live list counts as deleted.
  baseline_ = records(loaded);
  for (const auto& c : loaded) makeComment(*c, CommentTransform.get());
  UpdateVisibilty();
  log().info("Comments loaded: " + std::to_string(commentStructure.comments.size()));
}

// Appends to the live list and leaves `baseline_` alone. Imported comments that are in neither the
// store nor the baseline therefore count as newly made and are added at the next save, whoever
// their author is.
void CommentManager::ParseComments(const std::string& import) {
  for (const auto& c : commentsFromText(import, log())) makeComment(*c, CommentTransform.get());
  UpdateVisibilty();
}

void CommentManager::SaveComments() {
  log().info("Comments to save: " + std::to_string(commentStructure.comments.size()));
  if (!loadedOnce_) {
    say("Comments not saved: the stored comments have not been loaded yet", true,
        {"Comments not saved: the stored comments have not been loaded yet.",
         "Kommentare nicht gespeichert: die gespeicherten Kommentare sind noch nicht geladen."});
    return;
  }
  // Two saves at once would compete for the same stored version. The request is remembered
  // instead, and several made during one pass lead to a single further pass.
  if (saving_) {
    saveAgain_ = true;  // the save under way is followed by one more
    return;
  }
  startTask(saveTask());
}

Task CommentManager::saveTask() {
  Busy busy(saving_);
  FileManager* fm = fileManager.get();
  // A setting of 0 or less still gives one attempt. A repeat after a 412 and a repeat for
  // `saveAgain_` both use up an attempt.
  for (int attempt = 0; attempt < std::max(1, maxSaveAttempts); ++attempt) {
    // Cleared before the snapshot is taken, so a request arriving at any later point of this pass
    // is seen at its end.
    saveAgain_ = false;
    HttpRequestRef load = fm ? fm->sendLoad() : nullptr;
    if (!load) {
      say("Comments not saved: no web text store", true,
          {"Comments not saved: no comment store is set.", "Kommentare nicht gespeichert: kein Kommentarspeicher eingestellt."});
      co_return;
    }
    const HttpRequest* lr = load.get();
    WaitUntil loaded{[lr] { return lr->done(); }};
    co_await loaded;
    const HttpResult got = load->result();
    std::vector<CommentPtr> stored;
    std::string tag;
    if (got.ok()) {
      bool readable = false;
      stored = commentsFromText(got.body, log(), &readable);
      if (!readable) {
        say("Comments not saved: the stored text cannot be read", true,
            {"Comments not saved: the stored comments cannot be read.",
             "Kommentare nicht gespeichert: die gespeicherten Kommentare sind nicht lesbar."});
        co_return;
      }
      // The tag names the version the merge starts from; the store compares it when the text is
      // posted. After a 404 both `stored` and `tag` stay empty.
      tag = got.etag;
    } else if (!(got.error.empty() && got.status == 404)) {
      say("Comments not saved: the store cannot be reached (" + got.describe() + ")", true, notReached());
      co_return;
    }
    // Fixes what this pass saves. adopt needs the same snapshot later to tell comments made during
    // the requests from ones deleted elsewhere.
    const auto snapshot = records(commentStructure.comments);
    const auto merged = mergeComments(stored, baseline_, snapshot, Author);
    const std::string text = commentsToText(merged);
    log().info("file=" + text);
    HttpRequestRef post = fm->sendSave(text, tag);
    if (!post) co_return;
    const HttpRequest* pr = post.get();
    WaitUntil posted{[pr] { return pr->done(); }};
    co_await posted;
    const HttpResult put = post->result();
    bool confirmed = put.ok() && !put.etag.empty();
    if (put.ok() && put.etag.empty()) {
      // Our store names the version it made; an answer without one may come from
      // something else on the way (a proxy, a broken server), so the text is read back.
      HttpRequestRef check = fm->sendLoad();
      if (!check) co_return;
      const HttpRequest* cr = check.get();
      WaitUntil checked{[cr] { return cr->done(); }};
      co_await checked;
      const HttpResult back = check->result();
      // Compared byte for byte, so a store that returns the same comments in another layout counts
      // as not holding them.
      confirmed = back.ok() && back.body == text;
      if (!confirmed) {
        say("Comments not saved: the store answered, but does not hold them", true,
            {"Comments not saved: the comment store did not keep them.",
             "Kommentare nicht gespeichert: der Kommentarspeicher hat sie nicht behalten."});
        co_return;
      }
    }
    if (confirmed) {
      // Set only after confirmation. After a failure the old baseline stays, so the next save
      // still recognises the same local additions and deletions.
      baseline_ = merged;
      adopt(merged, snapshot);
      say("Comments saved: " + std::to_string(merged.size()), false,
          {"Comments saved: " + std::to_string(merged.size()), "Kommentare gespeichert: " + std::to_string(merged.size())});
      if (!saveAgain_) co_return;
      continue;
    }
    // Precondition failed: the stored version is no longer the one named by the tag. The next pass
    // loads the newer set and merges against the unchanged baseline.
    if (put.error.empty() && put.status == 412) {
      log().info("CommentManager: the comments were saved meanwhile elsewhere; merging again");
      continue;
    }
    say("Comments not saved: the store cannot be reached (" + put.describe() + ")", true, notReached());
    co_return;
  }
  say("Comments not saved: the store kept changing; try again", true,
      {"Comments not saved: others kept saving at the same time; try again.",
       "Kommentare nicht gespeichert: andere haben gleichzeitig gespeichert; bitte noch einmal."});
}

// Example: the snapshot holds A and B, C is added during the save, and the merged set is A and D.
// B is removed, C stays because the snapshot lacks it, and D gets a bubble. A is left as it is, so
// text typed into it meanwhile survives.
void CommentManager::adopt(const std::vector<CommentPtr>& merged, const std::vector<CommentPtr>& snapshot) {
  // Gone from the store (deleted by somebody else) and not made since the snapshot.
  std::vector<Comment*> gone;
  for (const auto& c : commentStructure.comments)
    if (contains(snapshot, *c) && !contains(merged, *c)) gone.push_back(c.get());
  // Removal erases from the list searched above, which is why the comments are collected first.
  for (Comment* c : gone) removeComment(*c);
  std::vector<CommentPtr> arrived;
  for (const auto& m : merged)
    if (!contains(commentStructure.comments, *m)) arrived.push_back(m);
  for (const auto& m : arrived) makeComment(*m, CommentTransform.get());
  if (!arrived.empty()) UpdateVisibilty();
}

// The move and the edit end first, because `editing_` is a raw pointer that would dangle once the
// list is emptied. `baseline_` stays, so a later save without a new load counts the learner's own
// stored comments as deleted.
void CommentManager::ClearComments() {
  if (rePositionMode_ && activeComment_) DeactivateReposition(*activeComment_);
  if (editing_) DeactivateInputField(*editing_);
  World* w = world();
  for (const auto& c : commentStructure.comments) {
    if (Node* n = c->CommentObject.get(); n && w) w->destroy(n);
    // Others may still share the comment; with no manager its button methods do nothing.
    c->commentManager = nullptr;
  }
  commentStructure.comments.clear();
}

// At step 3, comments with 3 or -1 are shown and one with 2 is hidden. lateUpdate does not watch
// the step, so this has to run after a step change.
void CommentManager::UpdateVisibilty() {
  // The same numbering as new comments take: a comment made at step s shows at step s.
  const int step = currentStep();
  for (const auto& c : commentStructure.comments)
    if (Node* n = c->CommentObject.get()) n->setActive(c->ShowInStep == step || c->ShowInStep == -1);
}

// While a comment is being moved, this ends the move and opens nothing; a second call then opens
// the field.
void CommentManager::OpenNewComment() {
  if (rePositionMode_) {
    if (activeComment_)
      DeactivateReposition(*activeComment_);
    else
      rePositionMode_ = false;
    return;
  }
  if (InputField* f = CreateNewInputField.get()) {
    f->SetTextWithoutNotify("");
    if (f->node()) f->node()->setActive(true);
    f->ActivateInputField();
  }
}

void CommentManager::AddComment(const std::string& text) {
  if (text.empty()) return;
  Comment r;
  r.ShowInStep = currentStep();
  // The limit counts code points, not bytes: 1500 umlauts take 3000 bytes and pass. The same limit
  // applies on loading, so a longer text would be skipped there. An emptied text marks the refusal
  // for the check below.
  r.text = utf8Length(text) > kMaxCommentChars ? std::string() : text;
  if (r.text.empty()) {
    say("The comment is longer than " + std::to_string(kMaxCommentChars) + " characters; it was not added", true,
        {"The comment is longer than " + std::to_string(kMaxCommentChars) + " characters; it was not added.",
         "Der Kommentar ist länger als " + std::to_string(kMaxCommentChars) + " Zeichen; er wurde nicht angelegt."});
    return;
  }
  r.author = Author;
  if (Node* cursor = CursorTransform.get()) r.commentPosition = cursor->position();
  r.timeStamp = nowText();
  // Two comments of one author in one second would be one comment to the store.
  const std::string base = r.timeStamp;
  // A second comment with the same stamp gets " (2)", a third " (3)". The step is part of the
  // identity, so the same second at another step needs no suffix.
  for (int k = 2; contains(commentStructure.comments, r); ++k) r.timeStamp = base + " (" + std::to_string(k) + ")";
  makeComment(r, nullptr);
  if (InputField* f = CreateNewInputField.get(); f && f->node()) f->node()->setActive(false);
  log().info("Comments: " + std::to_string(commentStructure.comments.size()));
}

// A text over the limit leaves the comment unchanged, but the edit field closes either way. An
// empty text is accepted here, unlike in AddComment.
void CommentManager::updateCommentText(Comment& c, const std::string& text) {
  if (utf8Length(text) <= kMaxCommentChars) {
    c.text = text;
    if (Node* n = c.CommentObject.get())
      if (auto* v = n->getComponentInChildren<CommentVisuals>(true)) v->SetCommentText(c.text, c.author, c.timeStamp);
  } else {
    say("The comment is longer than " + std::to_string(kMaxCommentChars) + " characters; it stays as it was", true,
        {"The comment is longer than " + std::to_string(kMaxCommentChars) + " characters; it stays as it was.",
         "Der Kommentar ist länger als " + std::to_string(kMaxCommentChars) + " Zeichen; er bleibt, wie er war."});
  }
  DeactivateInputField(c);
}

void CommentManager::ActivateInputField(Comment& c) {
  // There is one edit field for all comments, so an edit still open ends here without its text
  // being taken over.
  if (editing_) DeactivateInputField(*editing_);
  InputField* f = EditInputField.get();
  if (!f) return;
  f->SetTextWithoutNotify(c.text);
  if (f->node()) f->node()->setActive(true);
  editing_ = &c;
  // The reference to `c` holds because removeComment and ClearComments reset `editing_` before
  // letting a comment go. UpdateText leads back to DeactivateInputField, so this listener is
  // removed during its own call, which the event must allow.
  editListener_ = f->onEndEdit.addListener([this, &c](const std::string& t) {
    // Still the comment being edited: a deleted one no longer is.
    if (editing_ == &c) c.UpdateText(t);
  });
  f->ActivateInputField();
}

void CommentManager::DeactivateInputField(Comment& c) {
  // updateCommentText calls this for whichever comment it was given; the field must stay open when
  // another one is being edited.
  if (editing_ != &c) return;
  if (InputField* f = EditInputField.get()) {
    // The listener goes before the field is hidden, so an end of edit caused by hiding cannot
    // reach the comment.
    f->onEndEdit.removeListener(editListener_);
    if (f->node()) f->node()->setActive(false);
  }
  editing_ = nullptr;
}

// Finds the shared pointer behind the reference, which keeps the comment alive during the move. A
// comment no longer in the list is ignored.
void CommentManager::ActivateReposition(Comment& c) {
  CommentPtr self;
  for (const auto& p : commentStructure.comments)
    if (p.get() == &c) self = p;
  if (!self) return;
  PositionModeStarted.invoke();
  if (Node* cursor = CursorTransform.get()) cursor->setActive(true);
  if (PositionOnPlane* p = plane()) p->StartListening(true);
  activeComment_ = self;
  rePositionMode_ = true;
}

void CommentManager::DeactivateReposition(Comment& c) {
  (void)c;
  // Listeners run while rePositionMode() is still true. The comment keeps its last position, since
  // lateUpdate has already written it.
  PositionModeStopped.invoke();
  rePositionMode_ = false;
  activeComment_.reset();
  if (PositionOnPlane* p = plane()) p->StartListening(false);
  if (Node* cursor = CursorTransform.get()) cursor->setActive(false);
}

void CommentManager::StopReposition() {
  if (activeComment_) DeactivateReposition(*activeComment_);
}

void CommentManager::lateUpdate(float) {
  if (!rePositionMode_ || !activeComment_) return;
  Node* cursor = CursorTransform.get();
  if (!cursor) return;
  const Vec3 p = cursor->position();
  // The record has to move along with the bubble, because saving reads the position from the
  // record.
  activeComment_->commentPosition = p;
  if (Node* n = activeComment_->CommentObject.get()) n->setPosition(p);
}

void CommentManager::removeComment(Comment& c) {
  // A comment being moved or edited stops being so before it goes.
  if (activeComment_.get() == &c) DeactivateReposition(c);
  if (editing_ == &c) DeactivateInputField(c);
  if (Node* n = c.CommentObject.get())
    if (World* w = world()) w->destroy(n);
  auto& list = commentStructure.comments;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == &c) {
      (*it)->commentManager = nullptr;
      // This may release the last reference, so `c` must not be used from here on; the iterator is
      // invalid too, hence the break.
      list.erase(it);
      break;
    }
}

// Affects the store at the next save, and then only for the learner's own comments: another
// author's stays in the merged set, and adopt makes it again.
void CommentManager::Delete(Comment& c) { removeComment(c); }

void CommentManager::ToggleGeneralVisibility() {
  // The flag changes first because makeComment hands it to bubbles made later.
  CommentsGeneralVisible = !CommentsGeneralVisible;
  SetCommentsGeneralVisibility(CommentsGeneralVisible);
}

// Works through CommentVisuals and leaves the node's active state alone, so the choice of step
// made by UpdateVisibilty is kept.
void CommentManager::SetCommentsGeneralVisibility(bool isVisible) {
  for (const auto& c : commentStructure.comments)
    if (Node* n = c->CommentObject.get())
      if (auto* v = n->getComponentInChildren<CommentVisuals>(true)) v->GeneralShowMe(isVisible);
}

// `shown` is false for a comment without a bubble, and also when a parent node is inactive.
void CommentManager::dumpState(nlohmann::json& out) const {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& c : commentStructure.comments)
    list.push_back({{"ShowInStep", c->ShowInStep},
                    {"text", c->text},
                    {"author", c->author},
                    {"timeStamp", c->timeStamp},
                    {"position", {c->commentPosition.x, c->commentPosition.y, c->commentPosition.z}},
                    {"shown", c->CommentObject && c->CommentObject->activeInHierarchy()}});
  out["comments"] = std::move(list);
  out["loadedOnce"] = loadedOnce_;
  out["saving"] = saving_;
  out["rePositionMode"] = rePositionMode_;
  out["currentStep"] = currentStep();
}

// The quoted names are keys for lookup by name, so renaming one, UpdateVisibilty included, breaks
// whatever refers to it. Operations that take a Comment& are not registered; StopReposition covers
// ending a move.
void registerCommentManager(Registry& r) {
  r.add<CommentManager>("CommentManager")
      .setting("commentPrefab", &CommentManager::commentPrefab)
      .setting("Author", &CommentManager::Author)
      .setting("CursorTransform", &CommentManager::CursorTransform)
      .setting("cursorPlane", &CommentManager::cursorPlane)
      .setting("dialogueManager", &CommentManager::dialogueManager)
      .setting("fileManager", &CommentManager::fileManager)
      .setting("EditInputField", &CommentManager::EditInputField)
      .setting("CreateNewInputField", &CommentManager::CreateNewInputField)
      .setting("CommentsGeneralVisible", &CommentManager::CommentsGeneralVisible)
      .setting("CommentTransform", &CommentManager::CommentTransform)
      .setting("statusText", &CommentManager::statusText)
      .setting("maxSaveAttempts", &CommentManager::maxSaveAttempts)
      .setting("PositionModeStarted", &CommentManager::PositionModeStarted)
      .setting("PositionModeStopped", &CommentManager::PositionModeStopped)
      .op("LoadComments", &CommentManager::LoadComments)
      .op("ParseComments", &CommentManager::ParseComments)
      .op("SaveComments", &CommentManager::SaveComments)
      .op("ClearComments", &CommentManager::ClearComments)
      .op("UpdateVisibilty", &CommentManager::UpdateVisibilty)
      .op("OpenNewComment", &CommentManager::OpenNewComment)
      .op("AddComment", &CommentManager::AddComment)
      .op("SetAuthorsName", &CommentManager::SetAuthorsName)
      .op("StopReposition", &CommentManager::StopReposition)
      .op("ToggleGeneralVisibility", &CommentManager::ToggleGeneralVisibility)
      .op("SetCommentsGeneralVisibility", &CommentManager::SetCommentsGeneralVisibility);
}

}  // namespace fp
