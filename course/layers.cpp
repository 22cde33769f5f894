/*
 * Enters the course's layer numbers into a name table under the scene files' spellings, which
 * differ from the constants for "nn" and "VR UI".
 */
#include "course/layers.h"

namespace fp {

void addCourseLayerNames(LayerNames& names) {
  names.add("nn", layers::NN);
  names.add("HeadMenu", layers::HeadMenu);
  names.add("VR UI", layers::VRUI);
  names.add("Objects", layers::Objects);
  names.add("Fluchtpunkte", layers::Fluchtpunkte);
  names.add("Perspective", layers::Perspective);
  names.add("Palette", layers::Palette);
  names.add("Horizon", layers::Horizon);
  names.add("Pictures", layers::Pictures);
}

}  // namespace fp
