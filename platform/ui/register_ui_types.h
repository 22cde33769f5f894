// Registers the UI component types with their scene names, settings and operations:
// Canvas, RectTransform, CanvasGroup, RectMask2D, Image, RawImage, Text, Button, Toggle,
// ToggleGroup, Slider, InputField, ScrollRect, LayoutElement, HorizontalLayoutGroup,
// VerticalLayoutGroup, GridLayoutGroup, ContentSizeFitter (and the abstract bases
// Graphic, Selectable and LayoutGroup, so references such as "#id/Graphic" resolve).
#pragma once

namespace fp {

class Registry;

void registerUiTypes(Registry& r);

}  // namespace fp
