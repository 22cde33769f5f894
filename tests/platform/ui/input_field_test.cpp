/*
 * Exercises the text field through the event system, as a user would: clicks give focus, then
 * typed text, keys and the clipboard act on the focused field. The fixture wires a field to a text
 * and a placeholder and collects the three callbacks in separate lists. The field's own text
 * changes at once, whereas what the text component shows is read after a world step. Waits of 30
 * steps separate clicks that must not be taken as a double click.
 */
#include "platform/ui/input_field.h"

#include "platform/ui/rect_mask.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "tests/platform/ui/ui_fixture.h"

namespace fp::test {
namespace {

class InputFieldTest : public UiFixture {
 protected:
  InputFieldTest() {
    canvas = makeCanvas();
    fieldNode = makeRect(canvas, "Field", {0, 0}, {300, 40});
    fieldNode->addComponent<UiImage>();
    // Anchors from (0, 0) to (1, 1) with a zero size stretch the text over the whole field.
    Node* textNode = makeRect(fieldNode, "Text", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    text = textNode->addComponent<UiText>();
    text->fontSize = 20;
    // Keeps a long entry on one line, so that it has to scroll sideways instead of breaking.
    text->wrap = false;
    Node* ph = makeRect(fieldNode, "Placeholder", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    placeholder = ph->addComponent<UiText>();
    placeholder->text = "Name...";
    field = fieldNode->addComponent<InputField>();
    field->textComponent = text->refAs<UiText>();
    field->placeholder = placeholder->refAs<Graphic>();
    // The listeners store each string, so tests can check both how often a callback came and with
    // what text.
    field->onValueChanged.addListener([this](std::string s) { values.push_back(std::move(s)); });
    field->onEndEdit.addListener([this](std::string s) { ended.push_back(std::move(s)); });
    field->onSubmit.addListener([this](std::string s) { submitted.push_back(std::move(s)); });
    tw.step();
  }
  void focus() { click(centreOf(fieldNode)); }

  Node* canvas = nullptr;
  Node* fieldNode = nullptr;
  UiText* text = nullptr;
  UiText* placeholder = nullptr;
  InputField* field = nullptr;
  std::vector<std::string> values, ended, submitted;
};

TEST_F(InputFieldTest, TypingNeedsFocus) {
  events->typeText("nichts");
  EXPECT_EQ(field->text, "");
  focus();
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(events->selected(), fieldNode);
  events->typeText("Grüße");
  events->typeText(" aus Köln");
  EXPECT_EQ(field->text, "Grüße aus Köln");
  // One notification per typeText call, not one per character.
  EXPECT_EQ(values.size(), 2u);
  tw.step();
  EXPECT_EQ(text->text, "Grüße aus Köln");
  EXPECT_FALSE(placeholder->enabled());
  EXPECT_TRUE(text->editOverlay().active);
  // The caret counts characters: 14 here, where the UTF-8 string has 17 bytes.
  EXPECT_EQ(text->editOverlay().caret, 14);
}

TEST_F(InputFieldTest, EditingKeys) {
  focus();
  events->typeText("Straße");
  events->key(UiKey::Backspace);
  EXPECT_EQ(field->text, "Straß");
  events->key(UiKey::Backspace);  // the two-byte ß goes whole
  EXPECT_EQ(field->text, "Stra");
  events->key(UiKey::Home);
  events->key(UiKey::Delete);
  EXPECT_EQ(field->text, "tra");
  events->key(UiKey::Right);
  // The caret stands at 1 in "tra" after the first Right, so extending by one selects the
  // character at index 1.
  events->key(UiKey::Right, {.shift = true});
  EXPECT_EQ(field->selectedText(), "r");
  events->typeText("e");  // replaces the selection
  EXPECT_EQ(field->text, "tea");
  events->key(UiKey::SelectAll);
  events->key(UiKey::Copy);
  EXPECT_EQ(events->clipboard().text(), "tea");
  // End drops the selection. Otherwise the paste would replace "tea" with itself and the text
  // would not grow.
  events->key(UiKey::End);
  events->key(UiKey::Paste);
  EXPECT_EQ(field->text, "teatea");
  // With ctrl the caret jumps by words, and "teatea" is a single word, so it lands at the start.
  events->key(UiKey::Left, {.ctrl = true});
  EXPECT_EQ(field->caretPosition(), 0u);
}

TEST_F(InputFieldTest, PasteFromAnInjectedClipboard) {
  // Always returns the same two lines and ignores writes, so the result depends on no real
  // clipboard.
  struct Fixed : Clipboard {
    std::string text() const override { return "eins\nzwei"; }
    void setText(const std::string&) override {}
  };
  events->setClipboard(std::make_unique<Fixed>());
  focus();
  events->key(UiKey::Paste);
  EXPECT_EQ(field->text, "einszwei");  // a one-line field drops the line break
  field->lineType = InputLineType::MultiLineNewline;
  field->SetText("");
  events->key(UiKey::Paste);
  EXPECT_EQ(field->text, "eins\nzwei");
}

TEST_F(InputFieldTest, NumberFieldsAndLimits) {
  field->contentType = InputContentType::DecimalNumber;
  focus();
  // The minus is taken only at the start, and the letter, the comma and the last minus are
  // dropped, which leaves -12.53.
  events->typeText("-1a2.5,3-");
  EXPECT_EQ(field->text, "-12.53");
  field->SetText("");
  field->contentType = InputContentType::IntegerNumber;
  field->characterLimit = 3;
  events->typeText("12345");
  EXPECT_EQ(field->text, "123");
  field->SetText("");
  field->contentType = InputContentType::Password;
  // Zero means no limit: all six letters of the next text are accepted.
  field->characterLimit = 0;
  events->typeText("geheim");
  tw.step();
  EXPECT_EQ(text->text, "******");
  events->key(UiKey::SelectAll);
  events->key(UiKey::Copy);
  // Copying from a password field must not put the plain text on the clipboard.
  EXPECT_NE(events->clipboard().text(), "geheim");
}

TEST_F(InputFieldTest, EnterSubmitsAndClickingElsewhereEnds) {
  focus();
  events->typeText("Haus");
  events->key(UiKey::Enter);
  EXPECT_EQ(submitted, std::vector<std::string>{"Haus"});
  EXPECT_EQ(ended, std::vector<std::string>{"Haus"});
  EXPECT_FALSE(field->isFocused());
  events->typeText("x");
  EXPECT_EQ(field->text, "Haus");
  // A double click would select "Haus", and "boot" would then replace it instead of being added.
  tw.step(30);  // not a double click
  focus();
  events->typeText("boot");
  // The field covers x 250 to 550 and y 280 to 320, so this point is outside it.
  click({10, 10});
  EXPECT_EQ(ended.back(), "Hausboot");
  EXPECT_FALSE(field->isFocused());
  // Escape gives back the text from when editing began.
  tw.step(30);
  focus();
  events->typeText("!!");
  events->key(UiKey::Escape);
  EXPECT_EQ(field->text, "Hausboot");
  // Restoring the old text is itself reported as a change.
  EXPECT_EQ(values.back(), "Hausboot");
}

TEST_F(InputFieldTest, ClickPlacesTheCaretAndDragSelects) {
  field->SetText("Fluchtpunkt");
  tw.step();
  focus();
  const TextLayout& l = text->layout();
  auto* rt = text->rectTransform();
  auto r = ui->screenRectOf(*rt);
  ASSERT_TRUE(r);
  // Screen x of the gap before character k.
  auto gapX = [&](int k) { return r->min.x + (l.chars[static_cast<size_t>(k)].penX - rt->rect().min.x); };
  const float y = r->center().y;
  tw.step(30);
  // One unit to the right of gap 6, so that this gap is the nearest one.
  click({gapX(6) + 1, y});
  EXPECT_EQ(field->caretPosition(), 6u);
  click({gapX(6) + 1, y});  // a double click selects the word
  EXPECT_EQ(field->selectedText(), "Fluchtpunkt");
  tw.step(30);
  events->mouseMove({gapX(2) + 1, y});
  events->mouseButton(PointerButton::Left, true);
  events->mouseMove({gapX(5) + 1, y});
  events->mouseButton(PointerButton::Left, false);
  // Gaps 2 and 5 enclose the characters 2, 3 and 4.
  EXPECT_EQ(field->selectedText(), "uch");
  field->DeactivateInputField();
  EXPECT_FALSE(field->isFocused());
  field->ActivateInputField();
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(field->selectedText(), "Fluchtpunkt");
}

TEST_F(InputFieldTest, LongLinesScrollToKeepTheCaretInView) {
  focus();
  events->typeText("Ein sehr langer Kommentar, der nicht in das kleine Feld passt");
  tw.step();
  const UiRect r = text->rect();
  const TextLayout& l = text->layout();
  EXPECT_GT(text->scrollX(), 0);
  // The caret's x is compared with the rectangle directly, so the layout must already contain the
  // scroll shift.
  const float caretX = l.caretPlace(text->editOverlay().caret).x;
  EXPECT_LE(caretX, r.max().x + 0.01f);
  EXPECT_GE(caretX, r.min.x - 0.01f);
  events->key(UiKey::Home);
  tw.step();
  EXPECT_FLOAT_EQ(text->scrollX(), 0);
  // The fixture adds no mask; the field has to provide the one that cuts off scrolled text.
  EXPECT_NE(fieldNode->getComponent<RectMask2D>(), nullptr);
}

TEST_F(InputFieldTest, ReadOnlyAndPlaceholder) {
  EXPECT_TRUE(placeholder->enabled());
  field->readOnly = true;
  focus();
  events->typeText("x");
  events->key(UiKey::Paste);
  EXPECT_EQ(field->text, "");
  // Rejected input changes nothing, so no callback may come either.
  EXPECT_TRUE(values.empty());
}

}  // namespace
}  // namespace fp::test
