/*
 * Records views, canvases, clears and counts instead of drawing. A frame collects in views_, moves
 * to last_ in endFrame(), and its record storage returns through spare_ two frames later.
 */
#include "platform/render/null_renderer.h"

namespace fp {

void NullRenderer::keepAsSpare(std::vector<ViewRecord>& records) {
  for (auto& v : records) {
    // Clearing releases what the items hold but keeps the list's capacity for drawView() to fill
    // again.
    v.items.clear();
    spare_.push_back(std::move(v));
  }
  records.clear();
}

void NullRenderer::beginFrame() {
  keepAsSpare(views_);
  viewsAreLast_ = false;
  current_ = {};
  currentScreenCanvases_ = 0;
}

void NullRenderer::ownViews() {
  if (!viewsAreLast_) return;
  // After endFrame() views_ is empty, so it takes a copy of last_ before a late view is appended;
  // last_ itself stays unchanged until the next endFrame().
  views_ = last_;
  viewsAreLast_ = false;
}

void NullRenderer::drawView(const ViewDesc& view, const std::vector<DrawItem>& items, const std::vector<DrawItem>&) {
  ownViews();
  if (spare_.empty()) {
    views_.push_back({view, items, 0});
  } else {
    ViewRecord& r = views_.emplace_back(std::move(spare_.back()));
    spare_.pop_back();
    r.view = view;
    r.items.assign(items.begin(), items.end());
    r.worldCanvases = 0;
  }
  ++current_.views;
  current_.drawCalls += static_cast<int>(items.size());
  // With other clear modes the target keeps the colour recorded earlier, which readPixels() then
  // returns.
  if (view.clear == ClearMode::Color || view.clear == ClearMode::Skybox) {
    if (view.target)
      cleared_[view.target.get()] = view.clearColor;
    else
      screenClear_ = view.clearColor;
  }
}

void NullRenderer::drawWorldCanvas(const ViewDesc&, const UiCanvasDraw& canvas) {
  ownViews();
  // A world canvas counts towards the view drawn just before it.
  if (!views_.empty()) ++views_.back().worldCanvases;
  current_.uiBatches += static_cast<int>(canvas.batches.size());
}

void NullRenderer::drawScreenCanvas(const UiCanvasDraw& canvas) {
  ++currentScreenCanvases_;
  current_.uiBatches += static_cast<int>(canvas.batches.size());
}

void NullRenderer::blit(const TextureRef&, const Material&, const TextureRef&) { ++blits_; }

void NullRenderer::clearTarget(const TextureRef& target, const Color& color) {
  if (target)
    cleared_[target.get()] = color;
  else
    screenClear_ = color;
}

Image NullRenderer::readPixels(const TextureRef& target) {
  if (!target) return Image(width_, height_, screenClear_);
  if (!target->isRenderTarget()) return target->image();
  auto it = cleared_.find(target.get());
  // A render target that was never cleared reads as transparent black.
  return Image(target->width(), target->height(), it == cleared_.end() ? Color(0, 0, 0, 0) : it->second);
}

void NullRenderer::endFrame() {
  // A repeated endFrame() with no new view must not swap, or last_ would turn into the emptied
  // list.
  if (!viewsAreLast_) {
    // The frame before becomes storage for the next one (its items released now).
    std::swap(last_, views_);
    keepAsSpare(views_);
    viewsAreLast_ = true;
  }
  stats_ = current_;
  screenCanvases_ = currentScreenCanvases_;
}

}  // namespace fp
