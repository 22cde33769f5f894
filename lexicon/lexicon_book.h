// LexiconBook: builds the lexicon's entries from a text file under content/ (default
// "texts/lexicon.json", see content/texts/README.md): one entry node per term, below
// this node, carrying a one-step lesson (AllDialogues) with the entry's title and text
// in the learner's language and a hyperTag with its name, registered with the
// HypertextManager. The main page "hauptmenue" is made here too: an index linking
// every entry, each shown with its words in both languages. When it first becomes
// active it builds the entries and shows the main page.
//
// A file that cannot be read, or has a mistake, is reported with its path and builds
// nothing; an entry without a name or without a text in either language is left out
// with a warning. Entries are kept in the file's order; the index runs on as one
// paragraph, sorted by the learner's words in dictionary order (umlauts with their plain
// letters). The book owns the entry nodes. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "course/types.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class DialogueManager;
class HypertextManager;
class MainSettings;
class Registry;

// One term as the file gives it.
struct LexiconEntryText {
  std::string name;           // the link identifier (the German term)
  std::string title[2];       // English, German
  std::string text[2];        // English, German
};

class LexiconBook : public Component {
 public:
  std::string file = "texts/lexicon.json";
  Ref<HypertextManager> hypertextManager;
  Ref<DialogueManager> dialogueManager;  // the presenter showing the entries
  Ref<MainSettings> mainSettings;        // looked up on the managers node when missing

  // Builds the entries in the learner's language (again after a language change) and
  // shows the main page.
  void Apply();
  void ApplyLanguage(int language);

  const std::vector<LexiconEntryText>& entries() const { return book_.entries; }
  // The main page's text in a language.
  std::string indexText(Language l) const;

 protected:
  void onStart() override { Apply(); }

 private:
  bool read();
  void build(Language l);

  struct Book {
    std::vector<LexiconEntryText> entries;
    std::string indexTitle[2] = {"Lexicon", "Lexikon"};
    std::string indexIntro[2];
  };
  Book book_;
  bool read_ = false;
  std::vector<Ref<Node>> made_;
};


void registerLexiconBook(Registry& r);

}  // namespace fp
