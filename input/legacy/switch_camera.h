// SwitchCamera: toggles one camera between central (perspective) and parallel
// (orthographic) projection and names the current one on a label. References are not
// owned. Main thread only.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class Camera;
class Registry;
class UiText;

class SwitchCamera : public Component {
 public:
  // ---- settings
  Ref<Camera> myCamera;
  Ref<UiText> tmp;  // the label
  std::string text_orthographic = "Parallelperspektive";
  std::string text_central = "Zentralperspektive";

  static constexpr float kOrthographicSize = 3;

  void toggleCamera();

 protected:
  void onStart() override;

 private:
  void label(const std::string& text);
};

void registerSwitchCamera(Registry& r);

}  // namespace fp
