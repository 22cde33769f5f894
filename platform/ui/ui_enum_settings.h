// Scene-file names for the UI's enumerations: a setting such as "horizontalAlignment"
// may be written as a name ("Center", case-insensitive) or as its number. Included by
// every header that declares a component setting of one of these types, so all code
// reads them the same way.
#pragma once

#include <cctype>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/setting_traits.h"
#include "platform/text/rich_text.h"
#include "platform/text/text_layout.h"

namespace fp {

// Declared with their underlying type, these enums are complete enough to cast and to specialise
// templates on, without including the component headers. The type given here must match the one in
// the full definition, or compilation fails where both are seen.
enum class CanvasRenderMode : uint8_t;
enum class CanvasScaleMode : uint8_t;
enum class CanvasScreenMatchMode : uint8_t;
enum class ImageType : uint8_t;
enum class FillMethod : uint8_t;
enum class FontStyle : uint8_t;
enum class SelectableTransition : uint8_t;
enum class SliderDirection : uint8_t;
enum class InputContentType : uint8_t;
enum class InputLineType : uint8_t;
enum class ScrollMovement : uint8_t;

// Left undefined on purpose: using NamedEnumSetting with an enum that has no table stops at
// compile time.
template <class E>
struct EnumNames;

// The list is variadic because the preprocessor splits {"Left", 0} at its comma; __VA_ARGS__ puts
// the pieces together again.
#define FP_ENUM_NAMES(E, ...)                                                   \
  template <>                                                                   \
  struct EnumNames<E> {                                                         \
    static constexpr std::pair<std::string_view, int> items[] = {__VA_ARGS__}; \
  };

// The compiler does not compare these numbers with the enumerators, so a change to an enum has to
// be repeated here. ScrollMovement::Elastic, for example, is 1 in its header and 1 in its table.
// Renaming an entry makes scene files that use the old name fail to load.
FP_ENUM_NAMES(HAlign, {"Left", 0}, {"Center", 1}, {"Right", 2}, {"Justified", 3})
FP_ENUM_NAMES(VAlign, {"Top", 0}, {"Middle", 1}, {"Bottom", 2})
FP_ENUM_NAMES(TextOverflow, {"Overflow", 0}, {"Truncate", 1}, {"Ellipsis", 2})
FP_ENUM_NAMES(CanvasRenderMode, {"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2})
FP_ENUM_NAMES(CanvasScaleMode, {"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1})
FP_ENUM_NAMES(CanvasScreenMatchMode, {"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2})
FP_ENUM_NAMES(ImageType, {"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3})
FP_ENUM_NAMES(FillMethod, {"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4})
FP_ENUM_NAMES(FontStyle, {"Normal", 0}, {"Bold", 1}, {"Italic", 2}, {"BoldItalic", 3})
FP_ENUM_NAMES(SelectableTransition, {"None", 0}, {"ColorTint", 1})
FP_ENUM_NAMES(SliderDirection, {"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3})
FP_ENUM_NAMES(InputContentType, {"Standard", 0}, {"Autocorrected", 1}, {"IntegerNumber", 2}, {"DecimalNumber", 3},
              {"Alphanumeric", 4}, {"Name", 5}, {"EmailAddress", 6}, {"Password", 7}, {"Pin", 8})
FP_ENUM_NAMES(InputLineType, {"SingleLine", 0}, {"MultiLineSubmit", 1}, {"MultiLineNewline", 2})
FP_ENUM_NAMES(ScrollMovement, {"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2})

template <class E>
struct NamedEnumSetting {
  // Accepts an integer or a name and assigns v only after a match, so a rejected setting leaves
  // the previous value in place.
  static void read(E& v, const nlohmann::json& j, LoadContext&) {
    if (j.is_number_integer()) {
      const int n = j.get<int>();
      // Numbers are checked against the table before the cast, which would accept any value: 7 for
      // ScrollMovement is an error, 2 becomes Clamped.
      for (const auto& [name, value] : EnumNames<E>::items)
        if (value == n) {
          v = static_cast<E>(n);
          return;
        }
      throw SettingError("no such value: " + std::to_string(n));
    }
    // A fractional number such as 1.0 is not an integer in JSON terms and ends up here as well.
    if (!j.is_string()) detail::expected("a name or number", j);
    const std::string s = j.get<std::string>();
    for (const auto& [name, value] : EnumNames<E>::items) {
      // Equal lengths keep the index below valid for both strings, and stop a mere prefix such as
      // "Cent" from matching "Center".
      if (name.size() != s.size()) continue;
      bool same = true;
      // The casts matter because std::tolower is undefined for negative values, which a plain char
      // can hold for non-ASCII bytes.
      for (size_t i = 0; i < s.size() && same; ++i)
        same = std::tolower(static_cast<unsigned char>(s[i])) == std::tolower(static_cast<unsigned char>(name[i]));
      if (same) {
        v = static_cast<E>(value);
        return;
      }
    }
    // Lists the accepted names for the message, for instance "Unrestricted, Elastic, Clamped" for
    // ScrollMovement.
    std::string names;
    for (const auto& [name, value] : EnumNames<E>::items) names += (names.empty() ? "" : ", ") + std::string(name);
    throw SettingError("unknown name '" + s + "' (expected one of " + names + ")");
  }
  // Writes the name as spelled in the table, whatever form or case was read: both 1 and "elastic"
  // come back as "Elastic".
  static nlohmann::json write(const E& v, SaveContext&) {
    for (const auto& [name, value] : EnumNames<E>::items)
      if (value == static_cast<int>(v)) return std::string(name);
    // A value with no table entry is kept as its number.
    return static_cast<int>(v);
  }
};

// Each specialisation inherits the static read and write. It has to be visible before
// SettingTraits is first used with that enum, since specialising after an implicit instantiation
// is ill-formed. A new enum needs a declaration, a name table and a line here.
template <> struct SettingTraits<HAlign> : NamedEnumSetting<HAlign> {};
template <> struct SettingTraits<VAlign> : NamedEnumSetting<VAlign> {};
template <> struct SettingTraits<TextOverflow> : NamedEnumSetting<TextOverflow> {};
template <> struct SettingTraits<CanvasRenderMode> : NamedEnumSetting<CanvasRenderMode> {};
template <> struct SettingTraits<CanvasScaleMode> : NamedEnumSetting<CanvasScaleMode> {};
template <> struct SettingTraits<CanvasScreenMatchMode> : NamedEnumSetting<CanvasScreenMatchMode> {};
template <> struct SettingTraits<ImageType> : NamedEnumSetting<ImageType> {};
template <> struct SettingTraits<FillMethod> : NamedEnumSetting<FillMethod> {};
template <> struct SettingTraits<FontStyle> : NamedEnumSetting<FontStyle> {};
template <> struct SettingTraits<SelectableTransition> : NamedEnumSetting<SelectableTransition> {};
template <> struct SettingTraits<SliderDirection> : NamedEnumSetting<SliderDirection> {};
template <> struct SettingTraits<InputContentType> : NamedEnumSetting<InputContentType> {};
template <> struct SettingTraits<InputLineType> : NamedEnumSetting<InputLineType> {};
template <> struct SettingTraits<ScrollMovement> : NamedEnumSetting<ScrollMovement> {};

}  // namespace fp
