/*
 * Edits a UTF-8 string in response to pointer, key and text events, with caret_ and anchor_ as
 * byte offsets whose span is the selection. The handlers work through setCaret(), insert() and
 * deleteSelection(); refreshView() then pushes text, caret and selection to textComponent as
 * character indices, and changed() also fires onValueChanged. onSelect() begins an edit and
 * onDeselect() ends it, while ActivateInputField() and DeactivateInputField() go through the event
 * system's selected node where they can. Keys and typed text are ignored until onSelect() has set
 * focused_.
 */
#include "platform/ui/input_field.h"

#include <algorithm>
#include <cmath>

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/text/utf8.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_text.h"

namespace fp {

namespace {

bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
// ASCII letters plus the accented Latin range, leaving out the multiplication and division signs
// that sit inside it.
bool isLetter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}
bool isWordChar(char32_t c) { return isLetter(c) || isDigit(c) || c == '_'; }

size_t charCount(std::string_view s) { return utf8::length(s); }

// Start of the word before `p` (skipping blanks first), end of the word after it.
size_t wordStart(const std::string& text, size_t p) {
  // Goes back over non-word characters, then over the word itself. In "ab, cd", 6 leads to 4, and
  // 4 leads to 0.
  size_t len = 1;
  while (p > 0) {
    const size_t q = utf8::prevBoundary(text, p);
    if (isWordChar(utf8::decode(text, q, len))) break;
    p = q;
  }
  while (p > 0) {
    const size_t q = utf8::prevBoundary(text, p);
    if (!isWordChar(utf8::decode(text, q, len))) break;
    p = q;
  }
  return p;
}

// The forward counterpart of wordStart(): in "ab, cd", 2 leads to 6. decode() reports each
// character's length in len, which is the step taken.
size_t wordEnd(const std::string& text, size_t p) {
  size_t len = 1;
  while (p < text.size() && !isWordChar(utf8::decode(text, p, len))) p += len;
  while (p < text.size() && isWordChar(utf8::decode(text, p, len))) p += len;
  return p;
}

}  // namespace

UiEventSystem* InputField::events() const {
  World* w = world();
  return w ? w->service<UiEventSystem>() : nullptr;
}

std::string InputField::displayText() const {
  // One asterisk per character, not per byte, so character indices in the shown string match those
  // in text.
  if (contentType == InputContentType::Password || contentType == InputContentType::Pin) return std::string(charCount(text), '*');
  return text;
}

void InputField::onEnable() {
  Selectable::onEnable();
  if (UiText* t = textComponent.get()) t->richText = false;
  // Text scrolled sideways must not show outside the field.
  if (Node* n = node(); n && !n->getComponent<RectMask2D>()) n->addComponent<RectMask2D>();
  caret_ = anchor_ = std::min(caret_, text.size());
  refreshView();
}

void InputField::refreshView() {
  // text is public and may have been shortened from outside, so both offsets are clamped before
  // they are used in substr().
  caret_ = std::min(caret_, text.size());
  anchor_ = std::min(anchor_, text.size());
  if (UiText* t = textComponent.get()) {
    t->richText = false;
    const std::string shown = displayText();
    if (t->text != shown) t->text = shown;
    TextEditOverlay o;
    o.active = focused_;
    // The overlay counts characters while caret_ counts bytes: after the first letter of "é1",
    // caret_ is 2 and the index is 1.
    o.caret = static_cast<int>(charCount(std::string_view(text).substr(0, caret_)));
    const int a = static_cast<int>(charCount(std::string_view(text).substr(0, anchor_)));
    o.selectionBegin = std::min(o.caret, a);
    o.selectionEnd = std::max(o.caret, a);
    // Visible during the first half of each blink. At a rate of 0.85 the caret shows for about
    // 0.59 s, then hides for as long; setting blink_ to 0 makes it show at once.
    o.caretVisible = caretBlinkRate <= 0 || std::fmod(blink_ * caretBlinkRate, 1.0f) < 0.5f;
    o.caretWidth = caretWidth;
    o.caretColor = caretColor;
    o.selectionColor = selectionColor;
    t->setEditOverlay(o);
    keepCaretInView(*t, o.caret);
  }
  if (Graphic* p = placeholder.get()) p->setEnabled(text.empty());
}

void InputField::keepCaretInView(UiText& t, int caretIndex) {
  // Text that can break into lines isn't scrolled sideways, so any earlier offset is cleared.
  if (isMultiLine() || t.wrap) {
    t.setScrollX(0);
    return;
  }
  const UiRect r = t.rect();
  const float left = r.min.x + t.margin.x;
  const float right = r.max().x - t.margin.z;
  const float width = right - left;
  if (width <= 0) return;
  const TextLayout& l = t.layout();
  float scroll = t.scrollX();
  const float x = l.caretPlace(caretIndex).x + scroll;  // caret without the scroll
  // Scrolls just far enough to bring the caret to the edge it has passed. With edges at 0 and 100,
  // no scroll yet and the caret at 130, the scroll becomes 30.
  if (x - scroll > right) scroll = x - right;
  if (x - scroll < left) scroll = x - left;
  // Allows one unit past the end of the text, and pulls the view back when the text gets shorter.
  scroll = std::clamp(scroll, 0.0f, std::max(0.0f, l.preferredWidth - width + 1));
  if (scroll != t.scrollX()) t.setScrollX(scroll);
}

void InputField::update(float dt) {
  Selectable::update(dt);
  if (focused_) blink_ += dt;
  // Refreshing on every update also picks up direct writes to text, which fire no event.
  refreshView();
}

void InputField::SetTextWithoutNotify(std::string t) {
  text = std::move(t);
  caret_ = std::min(caret_, text.size());
  anchor_ = std::min(anchor_, text.size());
  refreshView();
}

void InputField::SetText(std::string t) {
  // Stops a listener that sets the same value again from setting off an endless round of
  // notifications.
  if (t == text) return;
  SetTextWithoutNotify(std::move(t));
  onValueChanged.invoke(text);
}

void InputField::setCaret(size_t pos, bool extend) {
  pos = std::min(pos, text.size());
  // Snap to a character boundary.
  while (pos > 0 && pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) --pos;
  caret_ = pos;
  // Moving the anchor along drops the selection; leaving it in place stretches the selection to
  // the new caret.
  if (!extend) anchor_ = pos;
  blink_ = 0;
  refreshView();
}

std::string InputField::selectedText() const {
  const size_t lo = std::min(caret_, anchor_), hi = std::max(caret_, anchor_);
  return text.substr(lo, hi - lo);
}

void InputField::ActivateInputField() {
  if (auto* ev = events(); ev && node()) {
    // onSelect() is called directly when there is no event system or node, or when this node is
    // already selected; the edit then starts afresh with all text selected.
    if (ev->selected() != node()) {
      ev->setSelected(node());
      return;
    }
  }
  onSelect();
}

void InputField::DeactivateInputField() {
  if (auto* ev = events(); ev && ev->selected() == node()) {
    // Returns without calling endEdit(), because onDeselect() does that. The direct call below
    // serves a focused field that isn't the selected node.
    ev->setSelected(nullptr);
    return;
  }
  if (focused_) endEdit();
}

void InputField::onSelect() {
  Selectable::onSelect();
  // A field that isn't interactable can be selected but doesn't become focused, so the editing
  // handlers ignore it.
  if (!isInteractable()) return;
  focused_ = true;
  original_ = text;
  blink_ = 0;
  // Focus from code selects everything; a press places the caret right after this.
  anchor_ = 0;
  caret_ = text.size();
  refreshView();
}

void InputField::onDeselect() {
  Selectable::onDeselect();
  if (focused_) endEdit();
}

void InputField::endEdit() {
  // Cleared before onEndEdit fires, so a listener that deactivates the field again doesn't end the
  // edit twice.
  focused_ = false;
  anchor_ = caret_;
  refreshView();
  onEndEdit.invoke(text);
}

size_t InputField::caretFromPointer(const PointerEvent& e, bool& ok) {
  ok = false;
  UiText* t = textComponent.get();
  if (!t || !t->rectTransform()) return caret_;
  Vec2 local;
  if (!e.localPointIn(*t->rectTransform(), local)) return caret_;
  const int idx = t->layout().caretIndexAt(local);
  ok = true;
  // The layout's character index is turned into an offset in text, not in the displayed string,
  // which keeps it right when asterisks are shown.
  return utf8::byteOffset(text, static_cast<size_t>(std::max(idx, 0)));
}

void InputField::onPointerDown(const PointerEvent& e) {
  // Has to come before setCaret(): if the press gives focus here, onSelect() selects everything,
  // and the caret placed below must replace that.
  Selectable::onPointerDown(e);
  if (e.button != PointerButton::Left || !focused_) return;
  bool ok = false;
  const size_t at = caretFromPointer(e, ok);
  if (ok) setCaret(at);
}

void InputField::onPointerClick(const PointerEvent& e) {
  if (e.button != PointerButton::Left || !focused_) return;
  // A double click selects the word under the caret.
  if (e.clickCount == 2) {
    size_t len = 1;
    // In "abcd ef" with the caret at 2, end is 4 and the start is 0. With the caret on the blank
    // at 4, end stays there and the word before it is selected.
    const bool inWord = caret_ < text.size() && isWordChar(utf8::decode(text, caret_, len));
    const size_t end = inWord ? wordEnd(text, caret_) : caret_;
    anchor_ = wordStart(text, end);
    caret_ = end;
    refreshView();
  }
}

void InputField::onInitializePotentialDrag(PointerEvent& e) { e.useDragThreshold = false; }

// Nothing to do: onPointerDown() has already placed the anchor, and onDrag() extends from it.
void InputField::onBeginDrag(const PointerEvent&) {}

void InputField::onDrag(const PointerEvent& e) {
  if (e.button != PointerButton::Left || !focused_) return;
  bool ok = false;
  const size_t at = caretFromPointer(e, ok);
  if (ok) setCaret(at, true);
}

bool InputField::accepts(char32_t c, size_t at, const std::string& cur) const {
  if (c == '\n') return isMultiLine();
  // Control characters are refused for every content type, tab included.
  if (c < 0x20 || c == 0x7F) return false;
  switch (contentType) {
    case InputContentType::Standard:
    case InputContentType::Autocorrected:
    case InputContentType::Password:
      return true;
    case InputContentType::Pin:
      return isDigit(c);
    case InputContentType::IntegerNumber:
      if (c == '-') return at == 0 && cur.find('-') == std::string::npos;
      // A digit can't go in front of the minus sign: with "-5" and the caret at 0, "3" is refused.
      return isDigit(c) && !(at == 0 && !cur.empty() && cur[0] == '-');
    case InputContentType::DecimalNumber:
      if (c == '-') return at == 0 && cur.find('-') == std::string::npos;
      // One separator in total, whichever it is: after "1,5" a "." is refused.
      if (c == '.' || c == ',') return cur.find_first_of(".,") == std::string::npos;
      return isDigit(c) && !(at == 0 && !cur.empty() && cur[0] == '-');
    case InputContentType::Alphanumeric:
      return isLetter(c) || isDigit(c);
    case InputContentType::Name:
      return isLetter(c) || c == ' ' || c == '\'' || c == '-';
    case InputContentType::EmailAddress:
      return isLetter(c) || isDigit(c) || std::u32string_view(U"!#$%&'*+-/=?^_`{|}~.@").find(c) != std::u32string_view::npos;
  }
  return false;
}

// Leaves refreshing and notifying to the caller, so insert() can replace a selection and still
// report a single change.
void InputField::deleteSelection() {
  const size_t lo = std::min(caret_, anchor_), hi = std::max(caret_, anchor_);
  text.erase(lo, hi - lo);
  caret_ = anchor_ = lo;
}

void InputField::changed() {
  blink_ = 0;
  // The view is brought up to date before listeners run, as they may change the text themselves.
  refreshView();
  onValueChanged.invoke(text);
}

void InputField::insert(std::string_view in) {
  // Compared at the end, so input that is wholly refused, or that retypes the selected text, fires
  // no onValueChanged.
  const std::string before = text;
  if (caret_ != anchor_) deleteSelection();
  size_t count = charCount(text);
  for (size_t i = 0; i < in.size();) {
    size_t len = 1;
    char32_t c = utf8::decode(in, i, len);
    i += len;
    // Turns "\r\n" into a single "\n".
    if (c == '\r') continue;
    if (c == '\n' && !isMultiLine()) continue;  // pasted line breaks in a one-line field
    // Counted after the selection is gone: with a limit of 5 and two characters of "abcde"
    // selected, pasting "xyz" inserts "xy".
    if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
    // A refused character is skipped and the rest goes on: "1a2" pasted into an empty integer
    // field gives "12".
    if (!accepts(c, caret_, text)) continue;
    const std::string bytes = utf8::encode(c);
    text.insert(caret_, bytes);
    caret_ += bytes.size();
    ++count;
  }
  anchor_ = caret_;
  if (text != before) changed();
  else refreshView();
}

void InputField::onTextInput(std::string_view utf8in) {
  if (!focused_ || readOnly || !isInteractable()) return;
  // A typed line break submits a one-line field.
  const size_t nl = utf8in.find_first_of("\r\n");
  if (nl != std::string_view::npos && lineType != InputLineType::MultiLineNewline) {
    // What precedes the break is inserted first, so onSubmit receives it; what follows is dropped.
    // "ab\ncd" inserts "ab" and then acts as Enter.
    insert(utf8in.substr(0, nl));
    onKey(UiKey::Enter, {});
    return;
  }
  insert(utf8in);
}

void InputField::onKey(UiKey key, KeyMods mods) {
  if (!focused_ || !isInteractable()) return;
  const bool sel = caret_ != anchor_;
  auto wordLeft = [&](size_t p) { return wordStart(text, p); };
  auto wordRight = [&](size_t p) { return wordEnd(text, p); };
  // Finds the caret's place one laid-out line up or down at the same x, so wrapped lines count as
  // lines.
  auto lineMove = [&](int dir) -> std::optional<size_t> {
    UiText* t = textComponent.get();
    if (!t) return std::nullopt;
    const TextLayout& l = t->layout();
    const int idx = static_cast<int>(charCount(std::string_view(text).substr(0, caret_)));
    const CaretPlace cp = l.caretPlace(idx);
    const int line = cp.line + dir;
    // Moving up from the first line goes to the start of the text, and down from the last to its
    // end.
    if (line < 0 || line >= l.lineCount()) return dir < 0 ? size_t{0} : text.size();
    const LaidOutLine& target = l.lines[static_cast<size_t>(line)];
    const int k = l.caretIndexAt({cp.x, target.baseline});
    return utf8::byteOffset(text, static_cast<size_t>(std::max(k, 0)));
  };
  switch (key) {
    case UiKey::Backspace:
      if (readOnly) return;
      if (sel) {
        deleteSelection();
        changed();
      } else if (caret_ > 0) {
        const size_t p = mods.ctrl ? wordLeft(caret_) : utf8::prevBoundary(text, caret_);
        text.erase(p, caret_ - p);
        caret_ = anchor_ = p;
        changed();
      }
      return;
    case UiKey::Delete:
      if (readOnly) return;
      if (sel) {
        deleteSelection();
        changed();
      } else if (caret_ < text.size()) {
        const size_t p = mods.ctrl ? wordRight(caret_) : utf8::nextBoundary(text, caret_);
        text.erase(caret_, p - caret_);
        changed();
      }
      return;
    case UiKey::Left:
      // Without Shift, an arrow key collapses the selection to its own side: with 2 to 5 selected,
      // Left goes to 2 and Right to 5.
      if (sel && !mods.shift) return setCaret(std::min(caret_, anchor_));
      return setCaret(mods.ctrl ? wordLeft(caret_) : utf8::prevBoundary(text, caret_), mods.shift);
    case UiKey::Right:
      if (sel && !mods.shift) return setCaret(std::max(caret_, anchor_));
      return setCaret(mods.ctrl ? wordRight(caret_) : utf8::nextBoundary(text, caret_), mods.shift);
    case UiKey::Up:
    case UiKey::Down:
      if (!isMultiLine()) return setCaret(key == UiKey::Up ? 0 : text.size(), mods.shift);
      if (auto p = lineMove(key == UiKey::Up ? -1 : 1)) setCaret(*p, mods.shift);
      return;
    case UiKey::Home: {
      size_t p = 0;
      if (isMultiLine() && !mods.ctrl) {
        // Searches from before the caret, since a break at the caret ends the current line. In
        // "ab\ncd" with the caret at 2, Home gives 0, not 3. At 0 the subtraction would wrap
        // round, hence the test.
        const size_t nl = caret_ > 0 ? text.rfind('\n', caret_ - 1) : std::string::npos;
        p = nl == std::string::npos ? 0 : nl + 1;
      }
      return setCaret(p, mods.shift);
    }
    case UiKey::End: {
      size_t p = text.size();
      if (isMultiLine() && !mods.ctrl) {
        // A break right at the caret counts, so End pressed at the end of a line stays there.
        const size_t nl = text.find('\n', caret_);
        p = nl == std::string::npos ? text.size() : nl;
      }
      return setCaret(p, mods.shift);
    }
    case UiKey::Enter:
      if (lineType == InputLineType::MultiLineNewline) {
        if (!readOnly) insert("\n");
        return;
      }
      // Fires while the field is still focused, so onSubmit comes before onEndEdit.
      onSubmit.invoke(text);
      DeactivateInputField();
      return;
    case UiKey::Escape:
      // The old text is put back before deactivating, so onEndEdit reports the restored text.
      if (text != original_) {
        text = original_;
        caret_ = anchor_ = text.size();
        onValueChanged.invoke(text);
      }
      DeactivateInputField();
      return;
    case UiKey::Tab:
      return;
    case UiKey::SelectAll:
      anchor_ = 0;
      caret_ = text.size();
      refreshView();
      return;
    case UiKey::Copy:
    case UiKey::Cut:
      if (!sel || contentType == InputContentType::Password) return;
      if (auto* ev = events()) ev->clipboard().setText(selectedText());
      // In a read-only field, Cut only copies.
      if (key == UiKey::Cut && !readOnly) {
        deleteSelection();
        changed();
      }
      return;
    case UiKey::Paste:
      if (readOnly) return;
      // Going through insert() applies the content type and character limit to pasted text too.
      if (auto* ev = events()) insert(ev->clipboard().text());
      return;
  }
}

}  // namespace fp
