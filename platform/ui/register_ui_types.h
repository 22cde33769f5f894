// Registers the UI component types with their scene names, settings and operations:
// Canvas, RectTransform, CanvasGroup, RectMask2D, Image, RawImage, Text, Button, Toggle,
// ToggleGroup, Slider, InputField, ScrollRect (and the abstract bases Graphic and
// Selectable, so scene references to "#id/Graphic" or "#id/Selectable" resolve).
#pragma once

namespace fp {

class Registry;

void registerUiTypes(Registry& r);

}  // namespace fp
