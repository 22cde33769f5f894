// XRInputGeneralManager: turns a menu-button notification that the scene connects to
// OnMenu into its bindable OnMenuButton event. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/input/input_refs.h"

namespace fp {

class Registry;

class XRInputGeneralManager : public Component {
 public:
  InputActionAssetRef actionAsset{"MyXRI Input Actions"};  // named by the scene, not read
  Event<> OnMenuButton;

  void OnMenu() { OnMenuButton.invoke(); }
};

void registerXRInputGeneralManager(Registry& r);

}  // namespace fp
