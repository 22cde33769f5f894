/*
 * Puts one label's text into the learner's language. Both public operations end in write, which
 * finds the text component and picks the string. Apply takes the language from the settings, while
 * ApplyLanguage takes a number and writes nothing when languageFromInt rejects it.
 */
#include "frame/language_text.h"

#include "frame/help_text.h"
#include "frame/main_settings.h"
#include "frame/ui_texts.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/ui/ui_text.h"

namespace fp {

void LanguageText::onStart() { Apply(); }

void LanguageText::Apply() { write(static_cast<int>(learnerLanguage(mainSettings, world()))); }

void LanguageText::ApplyLanguage(int language) {
  if (auto l = languageFromInt(language, "LanguageText", log())) write(static_cast<int>(*l));
}

void LanguageText::write(int language) {
  UiText* t = text.get();
  if (!t && node()) t = node()->getComponent<UiText>();
  if (!t || texts.empty()) return;
  // A negative number becomes a huge size_t and so also falls back to entry 0. With two texts, 1
  // picks the second; with one text, 1 picks the first.
  const size_t i = static_cast<size_t>(language) < texts.size() ? static_cast<size_t>(language) : 0;
  t->SetText(texts[i]);
}

void registerLanguageText(Registry& r) {
  r.add<LanguageText>("LanguageText")
      .setting("texts", &LanguageText::texts)
      .setting("text", &LanguageText::text)
      .setting("mainSettings", &LanguageText::mainSettings)
      .op("Apply", &LanguageText::Apply)
      .op("ApplyLanguage", &LanguageText::ApplyLanguage);
}

}  // namespace fp
