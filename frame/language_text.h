// LanguageText: the words of one label in English and German ([English, German], as
// every list chosen by language), written into the text on its node in the learner's
// language. For labels inside node templates, whose paths depend on where the template
// is used. Writes when it first becomes active and again on Apply. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class MainSettings;
class Registry;
class UiText;

class LanguageText : public Component {
 public:
  std::vector<std::string> texts;  // 0 English, 1 German
  Ref<UiText> text;                // default: the text on this node
  Ref<MainSettings> mainSettings;  // looked up on the managers node when missing

  void Apply();
  void ApplyLanguage(int language);

 protected:
  void onStart() override;

 private:
  void write(int language);
};

void registerLanguageText(Registry& r);

}  // namespace fp
