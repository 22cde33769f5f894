/*
 * Turns the JSON word list into lexicon pages. Apply and ApplyLanguage both run read, then build,
 * then have the HypertextManager show a page. read parses the file at its first call and keeps the
 * result in book_, so a language change only rebuilds nodes from it. build throws away the nodes
 * in made_, clears the manager's added names and makes the main page and the entries anew, with
 * indexText giving the main page its list of links. Language pairs are stored as [English,
 * German], and slot gives the index.
 */
#include "lexicon/lexicon_book.h"

#include <algorithm>
#include <cctype>
#include <set>

#include <nlohmann/json.hpp>

#include "frame/help_text.h"
#include "frame/main_settings.h"
#include "frame/ui_texts.h"
#include "lessons/all_dialogues.h"
#include "lessons/dialogue_manager.h"
#include "lessons/single_dialog.h"
#include "lexicon/hyper_tag.h"
#include "lexicon/hypertext_manager.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace fp {

namespace {

int slot(Language l) { return l == Language::English ? 0 : 1; }

// {"de": ..., "en": ...} into [English, German]; a missing language stays empty.
void readPair(const nlohmann::json& j, std::string (&out)[2]) {
  // Anything but an object leaves the pair untouched, so the default index titles survive a faulty
  // value.
  if (!j.is_object()) return;
  if (auto it = j.find("en"); it != j.end() && it->is_string()) out[0] = it->get<std::string>();
  if (auto it = j.find("de"); it != j.end() && it->is_string()) out[1] = it->get<std::string>();
}

// The other language's words when one is missing, so a half-written entry still reads.
const std::string& pick(const std::string (&pair)[2], Language l) {
  const std::string& own = pair[slot(l)];
  // With the pair {"Edge", ""} German has no words of its own, so 1 - slot leads to index 0 and
  // "Edge".
  return own.empty() ? pair[1 - slot(l)] : own;
}

// The text box draws in white so that colour tags show as written; the words get the
// ink colour here.
std::string inked(const std::string& text) { return "<color=#1e1f24>" + text + "</color>"; }

// Links look like links: coloured and underlined.
std::string styleLinks(std::string text) {
  static const std::string open = "<link=", close = "</link>", look = "<color=#2a5db0><u>", unlook = "</u></color>";
  for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
    const size_t end = text.find('>', at);
    if (end == std::string::npos) break;
    // The look goes inside the link, right after its opening tag, and the search resumes behind
    // the inserted text.
    text.insert(end + 1, look);
    at = end + 1 + look.size();
  }
  // The step skips the inserted closing tags and the link's own one; without it the same closing
  // tag would be found again for ever.
  for (size_t at = text.find(close); at != std::string::npos; at = text.find(close, at + unlook.size() + close.size()))
    text.insert(at, unlook);
  return text;
}

// A sort key in dictionary order: case folded, umlauts with their plain letters
// ("Überschneidung" among the U's), "ß" as "ss".
std::string sortKey(const std::string& word) {
  static const std::pair<const char*, const char*> kFolds[] = {{"\xC3\x84", "a"}, {"\xC3\xA4", "a"}, {"\xC3\x96", "o"},
                                                              {"\xC3\xB6", "o"}, {"\xC3\x9C", "u"}, {"\xC3\xBC", "u"},
                                                              {"\xC3\x9F", "ss"}};
  // Built from left to right: "Größe" gives g, r, o, ss, e, so the key is "grosse".
  std::string key;
  for (size_t i = 0; i < word.size();) {
    bool folded = false;
    for (const auto& [from, to] : kFolds)
      if (word.compare(i, 2, from) == 0) {
        key += to;
        // The letters in the table are two bytes long in UTF-8, so a match moves on by two.
        i += 2;
        folded = true;
        break;
      }
    if (folded) continue;
    const unsigned char c = static_cast<unsigned char>(word[i++]);
    // Only ASCII is case folded; bytes of other multi-byte letters are copied as they stand.
    key += static_cast<char>(c < 0x80 ? std::tolower(c) : c);
  }
  return key;
}

}  // namespace

bool LexiconBook::read() {
  if (read_) return !book_.entries.empty();
  // Set before the work, so a file that fails is not read or reported again; later calls answer
  // false from the empty book_.
  read_ = true;
  World* w = world();
  if (!w) return false;
  const std::filesystem::path path = w->assets().path(file);
  const auto text = readTextFile(path);
  if (!text) {
    log().warning("Lexicon: cannot read " + path.string());
    return false;
  }
  std::string error;
  const auto j = parseJsonText(*text, &error);
  if (!j || !j->is_object() || !j->contains("entries") || !(*j)["entries"].is_array()) {
    log().warning("Lexicon: " + path.string() + ": " + (error.empty() ? "no list of entries" : error));
    return false;
  }
  Book b;
  if (auto it = j->find("index"); it != j->end()) {
    if (it->contains("title")) readPair((*it)["title"], b.indexTitle);
    if (it->contains("intro")) readPair((*it)["intro"], b.indexIntro);
  }
  std::set<std::string> names;
  const auto& list = (*j)["entries"];
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& e = list[i];
    const std::string where = path.string() + ": /entries/" + std::to_string(i);
    LexiconEntryText t;
    if (e.is_object() && e.contains("name") && e["name"].is_string()) t.name = e["name"].get<std::string>();
    // The main page's name is reserved: build makes that entry itself, and the manager keeps only
    // the first of a name.
    if (t.name.empty() || t.name == HypertextManager::kMainPage) {
      log().warning("Lexicon: " + where + ": an entry needs a name of its own; left out");
      continue;
    }
    if (!names.insert(t.name).second) {
      log().warning("Lexicon: " + where + ": entry '" + t.name + "' given twice; keeping the first");
      continue;
    }
    if (e.contains("title")) readPair(e["title"], t.title);
    if (e.contains("text")) readPair(e["text"], t.text);
    if (t.text[0].empty() && t.text[1].empty()) {
      log().warning("Lexicon: " + where + ": entry '" + t.name + "' has no text; left out");
      continue;
    }
    // From here on both titles are filled, so an entry's title never needs the fallback in pick.
    for (auto& title : t.title)
      if (title.empty()) title = t.name;
    b.entries.push_back(std::move(t));
  }
  // book_ is replaced only once the whole list is through, so the failing returns above leave it
  // without entries.
  book_ = std::move(b);
  return !book_.entries.empty();
}

std::string LexiconBook::indexText(Language l) const {
  std::vector<const LexiconEntryText*> sorted;
  for (const auto& e : book_.entries) sorted.push_back(&e);
  // The stable sort keeps entries with equal keys in the file's order.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [l](const auto* a, const auto* b) { return sortKey(pick(a->title, l)) < sortKey(pick(b->title, l)); });
  // The terms run on as a paragraph, a little smaller, each kept whole on its line, so
  // that the whole course's terms fit the window.
  std::string terms;
  for (const auto* e : sorted) {
    if (!terms.empty()) terms += "\u2003 ";  // a wide gap that may break
    terms += "<nobr><link=\"" + e->name + "\"><b>" + pick(e->title, l) + "</b></link>";
    // An entry named Kante with only the English title Edge had its German title filled with the
    // name, so the English index shows Edge followed by Kante. With both titles missing the two
    // are equal and the name shows once.
    const std::string& other = e->title[1 - slot(l)];
    if (!other.empty() && other != pick(e->title, l)) terms += " <i><color=#6b7078>" + other + "</color></i>";
    terms += "</nobr>";
  }
  const std::string& intro = pick(book_.indexIntro, l);
  terms = "<size=90%>" + terms + "</size>";
  return intro.empty() ? terms : intro + "\n" + terms;
}

void LexiconBook::build(Language l) {
  World* w = world();
  Node* self = node();
  if (!w || !self) return;
  for (auto& n : made_)
    if (Node* x = n.get()) w->destroy(x);
  made_.clear();
  HypertextManager* links = hypertextManager.get();
  // One page is a node with its tag and lesson, and below it one step holding a single line
  // without a button.
  auto makeEntry = [&](const std::string& name, const std::string& title, const std::string& text) {
    Node* entry = w->createNode("Entry " + name, self);
    entry->addComponent<hyperTag>()->tag = name;
    auto* lesson = entry->addComponent<AllDialogues>();
    lesson->dialogueManager = dialogueManager;
    Node* stepNode = w->createNode("Text", entry);
    auto* step = stepNode->addComponent<SingleDialog>();
    step->dialogue = std::make_shared<Dialogue>();
    step->dialogue->title = title;
    DialogLine line(text);
    line.button = ButtonType::None;
    step->dialogue->content.push_back(std::move(line));
    made_.push_back(entry->ref());
    // The manager gets only a reference; made_ is what the next build destroys by.
    if (links) links->AddTag(name, entry->ref());
  };
  // Rebuilt entries replace the old ones of the same names.
  if (links) links->forgetEntries();
  makeEntry(HypertextManager::kMainPage, pick(book_.indexTitle, l), inked(styleLinks(indexText(l))));
  for (const auto& e : book_.entries) makeEntry(e.name, pick(e.title, l), inked(styleLinks(pick(e.text, l))));
}

void LexiconBook::Apply() {
  if (!read()) return;
  build(learnerLanguage(mainSettings, world()));
  HypertextManager* links = hypertextManager.get();
  // forgetEntries leaves lastLink alone, so a rebuild comes back to the page last asked for, and
  // only a fresh lexicon starts at the main page.
  const std::string page = links && !links->lastLink().empty() ? links->lastLink() : HypertextManager::kMainPage;
  if (links) links->showEntry(page);
}

void LexiconBook::ApplyLanguage(int language) {
  auto l = languageFromInt(language, "LexiconBook", log());
  // A number that gives no language leaves the present pages standing.
  if (!l || !read()) return;
  build(*l);
  HypertextManager* links = hypertextManager.get();
  if (links) links->showEntry(links->lastLink().empty() ? HypertextManager::kMainPage : links->lastLink());
}

void registerLexiconBook(Registry& r) {
  r.add<LexiconBook>("LexiconBook")
      .setting("file", &LexiconBook::file)
      .setting("hypertextManager", &LexiconBook::hypertextManager)
      .setting("dialogueManager", &LexiconBook::dialogueManager)
      .setting("mainSettings", &LexiconBook::mainSettings)
      .op("Apply", &LexiconBook::Apply)
      .op("ApplyLanguage", &LexiconBook::ApplyLanguage);
}

}  // namespace fp
