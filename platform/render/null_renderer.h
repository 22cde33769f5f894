// NullRenderer: a renderer that draws nothing and records what it was asked to draw,
// for logic tests without a GPU. Read-backs return the view's clear colour.
// Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/render/renderer.h"

namespace fp {

class NullRenderer final : public Renderer {
 public:
  struct ViewRecord {
    ViewDesc view;
    std::vector<DrawItem> items;
    int worldCanvases = 0;
  };

  NullRenderer(int width = 1280, int height = 720) : width_(width), height_(height) {}

  std::string name() const override { return "null"; }
  int width() const override { return width_; }
  int height() const override { return height_; }
  void beginFrame() override;
  void drawView(const ViewDesc& view, const std::vector<DrawItem>& items,
                const std::vector<DrawItem>& shadowCasters) override;
  void drawWorldCanvas(const ViewDesc& view, const UiCanvasDraw& canvas) override;
  void drawScreenCanvas(const UiCanvasDraw& canvas) override;
  void blit(const TextureRef& source, const Material& material, const TextureRef& target) override;
  void clearTarget(const TextureRef& target, const Color& color) override;
  Image readPixels(const TextureRef& target) override;
  void endFrame() override;
  const RenderStats& stats() const override { return stats_; }

  // The views of the last finished frame (and of the current one while it runs).
  const std::vector<ViewRecord>& lastFrame() const { return last_; }
  const std::vector<ViewRecord>& currentFrame() const { return viewsAreLast_ ? last_ : views_; }
  int screenCanvases() const { return screenCanvases_; }
  int blits() const { return blits_; }

 private:
  // Views drawn outside a frame add to the last frame's, as a copy of its own.
  void ownViews();
  void keepAsSpare(std::vector<ViewRecord>& records);

  int width_, height_;
  std::vector<ViewRecord> views_, last_;
  // Records of an older frame, emptied, whose item lists are reused (a frame of many
  // items then allocates nothing).
  std::vector<ViewRecord> spare_;
  // After a frame its views move to last_ instead of being copied; views_ then reads
  // as last_ until the next frame begins (or a view is drawn outside a frame).
  bool viewsAreLast_ = false;
  std::map<const Texture*, Color> cleared_;
  Color screenClear_{0, 0, 0, 1};
  int screenCanvases_ = 0, currentScreenCanvases_ = 0;
  int blits_ = 0;
  RenderStats stats_, current_;
};

}  // namespace fp
