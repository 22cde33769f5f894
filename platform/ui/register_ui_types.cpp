/*
 * Registers the UI component types with the Registry, giving each a name and binding named
 * settings to its fields and named operations to its functions. The strings are separate from the
 * C++ identifiers, so renaming a member leaves the registered name unchanged, while changing a
 * string changes the name seen through the registry. A second template argument names the base
 * type, whose settings are listed once at the base and not repeated. Each base is registered above
 * the types that name it.
 */
#include "platform/ui/register_ui_types.h"

#include "platform/core/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace fp {

// A new field on one of these components is not registered by itself; it needs a setting line in
// its type's block here.
void registerUiTypes(Registry& r) {
  // Canvas exposes settings only, with no operations.
  r.add<Canvas>("Canvas")
      .setting("renderMode", &Canvas::renderMode)
      .setting("sortingOrder", &Canvas::sortingOrder)
      .setting("worldCamera", &Canvas::worldCamera)
      .setting("scaleMode", &Canvas::scaleMode)
      .setting("scaleFactor", &Canvas::scaleFactor)
      .setting("referenceResolution", &Canvas::referenceResolution)
      .setting("screenMatchMode", &Canvas::screenMatchMode)
      .setting("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .setting("dynamicPixelsPerUnit", &Canvas::dynamicPixelsPerUnit);

  // These five fields are the stored inputs of the rectangle. The resulting size and corners are
  // derived from them and the parent, so they have no setting. With the defaults an element is
  // 100x100, centred in its parent.
  r.add<RectTransform>("RectTransform")
      .setting("anchorMin", &RectTransform::anchorMin)
      .setting("anchorMax", &RectTransform::anchorMax)
      .setting("pivot", &RectTransform::pivot)
      .setting("anchoredPosition", &RectTransform::anchoredPosition)
      .setting("sizeDelta", &RectTransform::sizeDelta);

  // SetAlpha is bound as a member function through op, while the two flags use opFn with small
  // lambdas that receive the component as their first argument and assign the field directly.
  r.add<CanvasGroup>("CanvasGroup")
      .setting("alpha", &CanvasGroup::alpha)
      .setting("interactable", &CanvasGroup::interactable)
      .setting("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .setting("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
      .op("SetAlpha", &CanvasGroup::SetAlpha)
      .opFn("SetInteractable", [](CanvasGroup& g, bool b) { g.interactable = b; })
      .opFn("SetBlocksRaycasts", [](CanvasGroup& g, bool b) { g.blocksRaycasts = b; });

  // The mask has no fields of its own, so its name is all there is to register.
  r.add<RectMask2D>("RectMask2D");

  // Colour and raycastTarget are listed here once for Image, RawImage and Text, which name Graphic
  // as their base.
  r.add<Graphic>("Graphic")
      .setting("color", &Graphic::color)
      .setting("raycastTarget", &Graphic::raycastTarget)
      .op("SetColor", &Graphic::SetColor);

  // The registered name drops the class prefix: UiImage is known as Image, and the same holds for
  // RawImage and Text below.
  r.add<UiImage, Graphic>("Image")
      .setting("sprite", &UiImage::sprite)
      .setting("type", &UiImage::type)
      .setting("fillMethod", &UiImage::fillMethod)
      .setting("fillOrigin", &UiImage::fillOrigin)
      .setting("fillAmount", &UiImage::fillAmount)
      .setting("fillClockwise", &UiImage::fillClockwise)
      .setting("preserveAspect", &UiImage::preserveAspect)
      .op("SetFillAmount", &UiImage::SetFillAmount);

  // Here a setting name differs from its field too: "texture" is bound to textureRef.
  r.add<UiRawImage, Graphic>("RawImage")
      .setting("texture", &UiRawImage::textureRef)
      .setting("uvRect", &UiRawImage::uvRect);

  // The text and font size can be reached both as settings and through operations; the operations
  // run the member functions, whereas the settings are bound to the fields.
  r.add<UiText, Graphic>("Text")
      .setting("text", &UiText::text)
      .setting("font", &UiText::font)
      .setting("fontSize", &UiText::fontSize)
      .setting("fontStyle", &UiText::fontStyle)
      .setting("horizontalAlignment", &UiText::horizontalAlignment)
      .setting("verticalAlignment", &UiText::verticalAlignment)
      .setting("wrap", &UiText::wrap)
      .setting("overflow", &UiText::overflow)
      .setting("lineSpacing", &UiText::lineSpacing)
      .setting("characterSpacing", &UiText::characterSpacing)
      .setting("autoSize", &UiText::autoSize)
      .setting("fontSizeMin", &UiText::fontSizeMin)
      .setting("fontSizeMax", &UiText::fontSizeMax)
      .setting("richText", &UiText::richText)
      .setting("maxVisibleCharacters", &UiText::maxVisibleCharacters)
      .setting("margin", &UiText::margin)
      .op("SetText", &UiText::SetText)
      .op("SetFontSize", &UiText::SetFontSize);

  // Shared base of Button, Toggle, Slider and InputField, so interactable, transition, colors and
  // targetGraphic are not repeated in their blocks.
  r.add<Selectable>("Selectable")
      .setting("interactable", &Selectable::interactable)
      .setting("transition", &Selectable::transition)
      .setting("colors", &Selectable::colors)
      .setting("targetGraphic", &Selectable::targetGraphic)
      .op("SetInteractable", &Selectable::SetInteractable);

  // The onClick member is registered as a setting like any plain field, and Press is the one
  // operation Button adds.
  r.add<Button, Selectable>("Button").setting("onClick", &Button::onClick).op("Press", &Button::Press);

  // The state is bound as the isOn setting, and two separate operations change it through member
  // functions.
  r.add<Toggle, Selectable>("Toggle")
      .setting("isOn", &Toggle::isOn)
      .setting("checkmark", &Toggle::checkmark)
      .setting("group", &Toggle::group)
      .setting("onValueChanged", &Toggle::onValueChanged)
      .op("SetIsOn", &Toggle::SetIsOn)
      .op("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);

  // Names no base, unlike Toggle, so it does not take on the Selectable settings.
  r.add<ToggleGroup>("ToggleGroup")
      .setting("allowSwitchOff", &ToggleGroup::allowSwitchOff)
      .op("SetAllTogglesOff", &ToggleGroup::SetAllTogglesOff);

  // The range, the value and the fill and handle references are all settings; the two operations
  // go through Slider's member functions instead of the bound value field.
  r.add<Slider, Selectable>("Slider")
      .setting("minValue", &Slider::minValue)
      .setting("maxValue", &Slider::maxValue)
      .setting("wholeNumbers", &Slider::wholeNumbers)
      .setting("value", &Slider::value)
      .setting("direction", &Slider::direction)
      .setting("fillRect", &Slider::fillRect)
      .setting("handleRect", &Slider::handleRect)
      .setting("onValueChanged", &Slider::onValueChanged)
      .op("SetValue", &Slider::SetValue)
      .op("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);

  // The three callbacks, onValueChanged, onEndEdit and onSubmit, are registered as settings
  // alongside the text and caret options.
  r.add<InputField, Selectable>("InputField")
      .setting("text", &InputField::text)
      .setting("textComponent", &InputField::textComponent)
      .setting("placeholder", &InputField::placeholder)
      .setting("characterLimit", &InputField::characterLimit)
      .setting("contentType", &InputField::contentType)
      .setting("lineType", &InputField::lineType)
      .setting("readOnly", &InputField::readOnly)
      .setting("caretBlinkRate", &InputField::caretBlinkRate)
      .setting("caretWidth", &InputField::caretWidth)
      .setting("caretColor", &InputField::caretColor)
      .setting("selectionColor", &InputField::selectionColor)
      .setting("onValueChanged", &InputField::onValueChanged)
      .setting("onEndEdit", &InputField::onEndEdit)
      .setting("onSubmit", &InputField::onSubmit)
      .op("SetText", &InputField::SetText)
      .op("SetTextWithoutNotify", &InputField::SetTextWithoutNotify)
      .op("ActivateInputField", &InputField::ActivateInputField)
      .op("DeactivateInputField", &InputField::DeactivateInputField);

  // The sizes default to -1, which means unset. Linear groups read the flexible sizes as weights
  // for spare room; a grid honours ignoreLayout but gives its children cellSize whatever the sizes
  // here say.
  r.add<LayoutElement>("LayoutElement")
      .setting("ignoreLayout", &LayoutElement::ignoreLayout)
      .setting("minWidth", &LayoutElement::minWidth)
      .setting("minHeight", &LayoutElement::minHeight)
      .setting("preferredWidth", &LayoutElement::preferredWidth)
      .setting("preferredHeight", &LayoutElement::preferredHeight)
      .setting("flexibleWidth", &LayoutElement::flexibleWidth)
      .setting("flexibleHeight", &LayoutElement::flexibleHeight);

  // LayoutGroup is abstract, so this entry cannot stand for an object of exactly this type; it
  // carries the settings that the linear and grid groups share.
  r.add<LayoutGroup>("LayoutGroup")
      .setting("padding", &LayoutGroup::padding)
      .setting("childAlignment", &LayoutGroup::childAlignment);
  // The constructor is protected, so this is likewise an intermediate entry, holding what rows and
  // columns have in common.
  r.add<LinearLayoutGroup, LayoutGroup>("LinearLayoutGroup")
      .setting("spacing", &LinearLayoutGroup::spacing)
      .setting("childControlWidth", &LinearLayoutGroup::childControlWidth)
      .setting("childControlHeight", &LinearLayoutGroup::childControlHeight)
      .setting("childForceExpandWidth", &LinearLayoutGroup::childForceExpandWidth)
      .setting("childForceExpandHeight", &LinearLayoutGroup::childForceExpandHeight);
  // The row and column types add no settings, because they differ only in the axis their
  // constructors pass on, and that axis is private and fixed.
  r.add<HorizontalLayoutGroup, LinearLayoutGroup>("HorizontalLayoutGroup");
  r.add<VerticalLayoutGroup, LinearLayoutGroup>("VerticalLayoutGroup");
  // Spacing is registered here separately because a grid has a Vec2 with one gap per axis, while a
  // linear group has a single float. constraintCount has no effect while constraint is Flexible.
  r.add<GridLayoutGroup, LayoutGroup>("GridLayoutGroup")
      .setting("cellSize", &GridLayoutGroup::cellSize)
      .setting("spacing", &GridLayoutGroup::spacing)
      .setting("constraint", &GridLayoutGroup::constraint)
      .setting("constraintCount", &GridLayoutGroup::constraintCount);
  // Both axes default to Unconstrained, so an added fitter changes nothing until at least one of
  // these is set.
  r.add<ContentSizeFitter>("ContentSizeFitter")
      .setting("horizontalFit", &ContentSizeFitter::horizontalFit)
      .setting("verticalFit", &ContentSizeFitter::verticalFit);

  // The normalized scroll positions are offered as operations only, with no matching settings;
  // content and viewport are the references set on the component.
  r.add<ScrollRect>("ScrollRect")
      .setting("content", &ScrollRect::content)
      .setting("viewport", &ScrollRect::viewport)
      .setting("horizontal", &ScrollRect::horizontal)
      .setting("vertical", &ScrollRect::vertical)
      .setting("movementType", &ScrollRect::movementType)
      .setting("elasticity", &ScrollRect::elasticity)
      .setting("inertia", &ScrollRect::inertia)
      .setting("decelerationRate", &ScrollRect::decelerationRate)
      .setting("scrollSensitivity", &ScrollRect::scrollSensitivity)
      .setting("onValueChanged", &ScrollRect::onValueChanged)
      .op("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition)
      .op("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition)
      .op("StopMovement", &ScrollRect::StopMovement);
}

}  // namespace fp
