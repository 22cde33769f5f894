// UIColorSelector: the flat colour chooser of the windows. A ring of colour dots (each a
// use button showing the dot's colour and a store button), red, green and blue sliders
// and a swatch of the chosen colour. Every colour chosen is announced on onColorPicked.
//
// A chooser serves one caller at a time: SetStartColor drops every listener added at run
// time and the caller then adds its own; disabling the chooser drops it too (listeners
// bound in the scene stay). The ring is built once, from colorDot (the first dot) and its
// copies under colorDotParent, clockwise from the top; its stored colours last as long
// as the chooser and are not saved. Main thread only.
#pragma once

#include <vector>

#include "course/events.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class Node;
class Registry;
class UISliderWithText;
class UiImage;

class UIColorSelector : public Component {
 public:
  // ---- settings
  float paletteRadius = 10;     // radius of the ring, in the window's units
  int paletteColorCount = 12;   // number of dots
  Ref<Node> colorDot;           // the first dot and the model of the others
  Ref<Node> colorDotParent;     // receives the copies
  Ref<UiImage> choseColor;      // shows the chosen colour
  Ref<UISliderWithText> RSlider, GSlider, BSlider;
  MyColorEvent onColorPicked;

  // ---- state
  std::vector<Ref<UiImage>> images;  // the dots' colour images, in dot order
  std::vector<Color> defaultColor{{0, 0, 0, 1}, {1, 1, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 1},
                                  {0, 0, 1, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}, {1, 0.92156863f, 0.015686275f, 1}};
  bool initiated = false;

  // Opens the chooser on c for a new caller: earlier run-time listeners are dropped.
  void SetStartColor(Color c);
  Color GetColor() const { return chosen_; }
  // Dot j's colour becomes the chosen one and is announced.
  void UseColorOfIndex(int j);
  // Dot j stores the chosen colour.
  void ChangeColorOfIndex(int j);
  // One component of the chosen colour (0..1), announced.
  void SetR(float r);
  void SetG(float g);
  void SetB(float b);
  // The chosen colour becomes c and is announced.
  void SetNewColor(Color c);
  // The sliders show the chosen colour; their listeners hear nothing.
  void SetSliders();
  // Builds the ring (once).
  void Init();

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onDisable() override;

 private:
  void setChosen(const Color& c);
  void wireDot(Node& dot, int index);

  Color chosen_{1, 1, 1, 1};
};

void registerUIColorSelector(Registry& r);

}  // namespace fp
