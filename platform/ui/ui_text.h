// UiText ("Text"): rich text laid out in its rectangle (see text_layout.h for wrapping,
// alignment, auto size, overflow and the visible-character count; rich_text.h for the
// tags).
//
// The layout is redone lazily when the text, a setting or the rectangle's size changed,
// so reading layout() right after setting text gives the new positions (as the lesson
// code needs for line counts and letter positions). Characters are drawn from the UI
// system's glyph atlas at the pixel density of their canvas. An input field may lay a
// caret and a selection over the text. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/ui_enum_settings.h"
#include "platform/core/assets.h"
#include "platform/text/text_layout.h"
#include "platform/ui/graphic.h"

namespace fp {

class FontFamily;
struct PointerEvent;

enum class FontStyle : uint8_t { Normal = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

// What an input field draws over its text.
struct TextEditOverlay {
  bool active = false;
  int caret = 0;           // character index
  int selectionBegin = 0;  // character indices; empty when equal
  int selectionEnd = 0;
  bool caretVisible = true;
  float caretWidth = 1;
  Color caretColor{0.2f, 0.2f, 0.2f, 1};
  Color selectionColor{0.66f, 0.81f, 1.0f, 0.75f};
};

class UiText : public Graphic {
 public:
  std::string text;
  AssetRef font;  // "font:<family>"; empty: the default family
  float fontSize = 36;
  FontStyle fontStyle = FontStyle::Normal;
  HAlign horizontalAlignment = HAlign::Left;
  VAlign verticalAlignment = VAlign::Top;
  bool wrap = true;
  TextOverflow overflow = TextOverflow::Overflow;
  float lineSpacing = 1;
  float characterSpacing = 0;  // em
  bool autoSize = false;
  float fontSizeMin = 10;
  float fontSizeMax = 72;
  bool richText = true;
  int maxVisibleCharacters = -1;  // < 0: all
  Vec4 margin{0, 0, 0, 0};        // left, bottom, right, top, inside the rectangle

  UiText() { raycastTarget = true; }

  void SetText(std::string t) { text = std::move(t); }
  void SetFontSize(float s) { fontSize = s; }

  // The layout of the current text in the current rectangle (redone when stale).
  const TextLayout& layout();
  // Lays out another text with these settings without changing what is shown.
  TextLayout layoutOf(const std::string& other);
  int lineCount() { return layout().lineCount(); }
  // The width the text wants without wrapping, and its height at the current width.
  Vec2 preferredSize();
  // Character / link under a pointer; -1 / nullopt when none.
  int characterAt(const PointerEvent& e);
  std::optional<std::string> linkAt(const PointerEvent& e);
  // World position of a laid-out character's top-left corner (x of its first vertex).
  std::optional<Vec3> characterTopLeftWorld(int charIndex);

  void setEditOverlay(const TextEditOverlay& o) { overlay_ = o; }
  const TextEditOverlay& editOverlay() const { return overlay_; }
  // Shifts the text left by `x` units inside its rectangle (an input field keeping its
  // caret in view).
  void setScrollX(float x) { scrollX_ = x; }
  float scrollX() const { return scrollX_; }

  void populate(UiMeshBuilder& b) override;
  void dumpState(nlohmann::json& out) const override;

 private:
  TextLayoutSettings settings(const FontFamily* family) const;
  const FontFamily* family() const;

  TextLayout layout_;
  std::string laidText_;
  TextLayoutSettings laidSettings_;
  bool laid_ = false;
  TextEditOverlay overlay_;
  float scrollX_ = 0;
};

}  // namespace fp
