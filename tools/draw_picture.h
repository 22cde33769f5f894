// DrawPicture: shows a given picture on the UI image of its node (an Image, else a
// RawImage) when it first becomes active. Main thread only.
#pragma once

#include "platform/core/assets.h"
#include "platform/core/component.h"

namespace fp {

class Registry;

class DrawPicture : public Component {
 public:
  AssetRef texture;  // "texture:<path>"

 protected:
  void onStart() override;
};

void registerDrawPicture(Registry& r);

}  // namespace fp
