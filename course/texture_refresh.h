// TextureRefresh: what the object manager asks of the colour-perspective aid after new
// objects have arrived: write the current depth colours into every listed material again.
//
// An interface, not a component: the colour-perspective manager implements it beside its
// Component base, and the object manager finds it by dynamic_cast on its setting. Main
// thread only.
#pragma once

namespace fp {

class TextureRefresh {
 public:
  virtual ~TextureRefresh() = default;
  virtual void UpdateTextures() = 0;
};

}  // namespace fp
