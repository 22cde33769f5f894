// UiPort: everything the lesson engine asks of the UI, on the nodes that carry the UI
// elements: texts, buttons, canvas-group opacity, image colours, rectangle heights,
// the bubble's picture material and the labels of 3D pointers.
//
// The presenter, its staging and the tasks name UI elements by node and talk to the UI
// only through this port, so their logic runs in tests with the NullUiPort and in the
// program with the port over the real widgets. The world holds one as a service;
// uiPort() adds the default port when none was added. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/math.h"
#include "platform/core/subscription.h"
#include "platform/core/world.h"
#include "platform/ui/color_block.h"

namespace fp {

class Node;

class UiPort : public Service {
 public:
  // ---- texts (the first text on the node)
  virtual void setText(Node& n, const std::string& text) = 0;
  virtual std::string text(const Node& n) const = 0;
  // Number of laid-out lines `text` would take in this element, without showing it.
  virtual int lineCount(Node& n, const std::string& text) = 0;
  virtual void setFont(Node& n, const AssetRef& font) = 0;

  // ---- graphics
  virtual void setColor(Node& n, const Color& c) = 0;  // the text's or image's colour
  virtual void setHeight(Node& n, float height) = 0;   // the rectangle's height
  // Opacity of the canvas group on `n` (1 when it has none).
  virtual void setGroupAlpha(Node& n, float alpha) = 0;
  virtual float groupAlpha(const Node& n) const = 0;
  // Alpha of every active text and image below `root` (colours kept).
  virtual void setGraphicsAlpha(Node& root, float alpha) = 0;
  // Alpha of every text, image and mesh renderer colour below `root` (colours kept).
  virtual void setAllAlpha(Node& root, float alpha) = 0;

  // ---- buttons
  virtual bool interactable(const Node& button) const = 0;
  virtual void setInteractable(Node& button, bool on) = 0;
  virtual void setButtonColors(Node& button, const ColorBlock& colors) = 0;
  // Calls `fn` on each click of the button until the subscription ends.
  [[nodiscard]] virtual Subscription onClick(Node& button, std::function<void()> fn) = 0;

  // ---- the picture element's material
  virtual void setPictureTexture(Node& picture, const std::string& property, const AssetRef& texture) = 0;
  virtual void setPictureFloat(Node& picture, const std::string& property, float value) = 0;

  // ---- the first 3D text below `root` (pointer labels)
  virtual void setLabel(Node& root, const std::string& text) = 0;
};

// A port without widgets: it keeps what the lesson engine set, per node, so tests (and
// builds without the UI) can read it back, and delivers simulated clicks.
class NullUiPort : public UiPort {
 public:
  void setText(Node& n, const std::string& text) override;
  std::string text(const Node& n) const override;
  int lineCount(Node& n, const std::string& text) override;  // 1 + the line breaks
  void setFont(Node& n, const AssetRef& font) override;
  void setColor(Node& n, const Color& c) override;
  void setHeight(Node& n, float height) override;
  void setGroupAlpha(Node& n, float alpha) override;
  float groupAlpha(const Node& n) const override;
  void setGraphicsAlpha(Node& root, float alpha) override;
  void setAllAlpha(Node& root, float alpha) override;
  bool interactable(const Node& button) const override;
  void setInteractable(Node& button, bool on) override;
  void setButtonColors(Node& button, const ColorBlock& colors) override;
  Subscription onClick(Node& button, std::function<void()> fn) override;
  void setPictureTexture(Node& picture, const std::string& property, const AssetRef& texture) override;
  void setPictureFloat(Node& picture, const std::string& property, float value) override;
  void setLabel(Node& root, const std::string& text) override;

  // A click as the pointer gives it: only on an active, interactable button.
  bool click(Node& button);
  // What was set (defaults when nothing was).
  struct Element {
    std::string text;
    AssetRef font;
    Color color{1, 1, 1, 1};
    float height = 0;
    float groupAlpha = 1;
    float graphicsAlpha = 1;
    bool interactable = true;
    ColorBlock colors;
    std::map<std::string, float> floats;
    std::map<std::string, AssetRef> textures;
    std::string label;
    std::vector<std::pair<uint64_t, std::function<void()>>> clicks;
  };
  const Element* find(const Node& n) const;

 private:
  Element& at(Node& n);
  struct Slot {
    std::weak_ptr<const Node> node;
    std::shared_ptr<Element> element;
  };
  std::map<const Node*, Slot> elements_;
  uint64_t nextClick_ = 1;
};

// The port over the UI system's widgets: Text, Image, RawImage, Button, CanvasGroup,
// RectTransform (and mesh renderers for setAllAlpha).
class WidgetUiPort : public UiPort {
 public:
  void setText(Node& n, const std::string& text) override;
  std::string text(const Node& n) const override;
  int lineCount(Node& n, const std::string& text) override;
  void setFont(Node& n, const AssetRef& font) override;
  void setColor(Node& n, const Color& c) override;
  void setHeight(Node& n, float height) override;
  void setGroupAlpha(Node& n, float alpha) override;
  float groupAlpha(const Node& n) const override;
  void setGraphicsAlpha(Node& root, float alpha) override;
  void setAllAlpha(Node& root, float alpha) override;
  bool interactable(const Node& button) const override;
  void setInteractable(Node& button, bool on) override;
  void setButtonColors(Node& button, const ColorBlock& colors) override;
  Subscription onClick(Node& button, std::function<void()> fn) override;
  // The picture element shows the texture it blends to ("_MainTexB").
  void setPictureTexture(Node& picture, const std::string& property, const AssetRef& texture) override;
  void setPictureFloat(Node& picture, const std::string& property, float value) override;
  void setLabel(Node& root, const std::string& text) override;
};

// The world's UI port; adds a WidgetUiPort when none was added.
UiPort& uiPort(World& w);

}  // namespace fp
