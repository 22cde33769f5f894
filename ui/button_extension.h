// ButtonExtension: a picture button with an on/off pictogram. Each click on the button
// of its node flips `isActivated` and shows the matching picture in `Pictogramm`:
// `spriteActive` when on, `spritePassive` when off. A button given no passive picture
// shows the active one in both states. The object menu sets the pictures and the state
// of its switches through SetSprites and SetValue. Main thread only.
#pragma once

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class Button;
class Registry;
class UiImage;

class ButtonExtension : public Component {
 public:
  Ref<UiImage> Pictogramm;
  AssetRef spriteActive;   // "texture:..."
  AssetRef spritePassive;  // "texture:..."; empty: the active picture
  bool isActivated = false;

  void SetSprites(AssetRef active, AssetRef passive, bool activated);
  void ToggleSprite();
  void SetValue(bool activated);

  // The picture the current state shows.
  const AssetRef& shownSprite() const;
  Button* button() const { return button_.get(); }
  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;

 private:
  void show();
  Ref<Button> button_;
};

void registerButtonExtension(Registry& r);

}  // namespace fp
