// InputField: an editable text. A press puts the keyboard focus and the caret there;
// typed text, editing keys and paste from the clipboard change the text; a drag selects.
//
// Text is UTF-8; caret and selection are byte offsets on character boundaries. The
// content type filters what may be typed or pasted (numbers, letters, ...). Every change
// fires onValueChanged; Enter in a single-line field fires onSubmit and ends editing,
// losing the focus ends editing too (onEndEdit). Escape restores the text from when
// editing began. The field shows its text in `textComponent` (rich text off, so tags
// stay visible as typed) and shows `placeholder` while the text is empty. A one-line
// text wider than the field scrolls sideways to keep the caret in view; the field clips
// what is below it (a RectMask2D is added to its node when it has none).
// Main thread only.
#pragma once

#include <string>

#include "platform/ui/ui_enum_settings.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/ui/selectable.h"

namespace fp {

class Graphic;
class UiText;
class UiEventSystem;

enum class InputContentType : uint8_t {
  Standard = 0, Autocorrected = 1, IntegerNumber = 2, DecimalNumber = 3, Alphanumeric = 4, Name = 5,
  EmailAddress = 6, Password = 7, Pin = 8,
};
enum class InputLineType : uint8_t { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };

class InputField : public Selectable,
                   public PointerClickHandler,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public TextInputHandler {
 public:
  std::string text;
  Ref<UiText> textComponent;
  Ref<Graphic> placeholder;
  int characterLimit = 0;  // 0: none; counted in characters
  InputContentType contentType = InputContentType::Standard;
  InputLineType lineType = InputLineType::SingleLine;
  bool readOnly = false;
  float caretBlinkRate = 0.85f;  // blinks per second; 0: steady
  float caretWidth = 1;           // pixels
  Color caretColor{0.196f, 0.196f, 0.196f, 1};
  Color selectionColor{0.658f, 0.807f, 1.0f, 0.75f};
  Event<std::string> onValueChanged;
  Event<std::string> onEndEdit;
  Event<std::string> onSubmit;

  void SetText(std::string t);  // notifies
  void SetTextWithoutNotify(std::string t);
  // Gives the field the keyboard focus with all its text selected.
  void ActivateInputField();
  void DeactivateInputField();
  bool isFocused() const { return focused_; }
  size_t caretPosition() const { return caret_; }
  size_t selectionAnchor() const { return anchor_; }
  void setCaret(size_t byteOffset, bool extendSelection = false);
  std::string selectedText() const;
  bool isMultiLine() const { return lineType != InputLineType::SingleLine; }

  void onSelect() override;
  void onDeselect() override;
  void onPointerDown(const PointerEvent& e) override;
  void onPointerClick(const PointerEvent& e) override;
  void onInitializePotentialDrag(PointerEvent& e) override;
  void onBeginDrag(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onTextInput(std::string_view utf8) override;
  void onKey(UiKey key, KeyMods mods) override;

 protected:
  void onEnable() override;
  void update(float dt) override;

 private:
  void insert(std::string_view utf8);
  bool accepts(char32_t c, size_t at, const std::string& current) const;
  void deleteSelection();
  void changed();
  void endEdit();
  void refreshView();
  void keepCaretInView(UiText& t, int caretIndex);
  size_t caretFromPointer(const PointerEvent& e, bool& ok);
  UiEventSystem* events() const;
  std::string displayText() const;

  bool focused_ = false;
  bool pointerPlaced_ = false;
  size_t caret_ = 0;
  size_t anchor_ = 0;
  float blink_ = 0;
  std::string original_;
};

}  // namespace fp
