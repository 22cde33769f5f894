// Text layout speed: 10,000 characters of rich text shaped, wrapped and placed
// (goal: at most 2 ms), with and without the layouter's cache of shaped words.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/text/font_library.h"
#include "platform/text/glyph_atlas.h"
#include "platform/text/text_layout.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"

namespace {

// About `chars` shown characters of lesson-like German text with bold, italic, colour,
// size and link tags every few words.
std::string richSample(size_t chars) {
  static const char* kPieces[] = {
      "Der <b>Fluchtpunkt</b> liegt auf dem Horizont, ",
      "wo sich <i>parallele Linien</i> scheinbar treffen. ",
      "In der <color=#FF8000>Zentralperspektive</color> gibt es einen, ",
      "in der <link=\"zwei\">Übereckperspektive</link> zwei Fluchtpunkte. ",
      "<size=120%>Größer</size> erscheint, was näher ist; ",
      "die Farben werden zur Ferne hin blasser und bläulicher. ",
  };
  std::string s;
  size_t shown = 0;
  size_t i = 0;
  while (shown < chars) {
    const std::string piece = kPieces[i++ % 6];
    s += piece;
    bool inTag = false;
    for (unsigned char c : piece) {
      if (c == '<') inTag = true;
      if (!inTag && (c & 0xC0) != 0x80) ++shown;
      if (c == '>') inTag = false;
    }
  }
  return s;
}

struct Fixture {
  fp::Log log;
  fp::FontLibrary fonts{&log};
  fp::TextLayouter layouter;
  fp::TextLayout out;
  fp::TextLayoutSettings settings;
  Fixture() {
    log.setEcho(false);
    settings.family = &fonts.defaultFamily();
    settings.fontSize = 24;
    settings.rectSize = {800, 0};
  }
};

void BM_Layout10kRichText(benchmark::State& state) {
  Fixture f;
  const std::string text = richSample(10000);
  for (auto _ : state) {
    f.layouter.layout(text, f.settings, f.out);
    benchmark::DoNotOptimize(f.out.chars.data());
  }
  state.counters["chars"] = static_cast<double>(f.out.chars.size());
  state.counters["lines"] = f.out.lineCount();
}
BENCHMARK(BM_Layout10kRichText)->Unit(benchmark::kMillisecond);

// The same with an empty word cache each time (a text never seen before).
void BM_Layout10kRichTextCold(benchmark::State& state) {
  Fixture f;
  const std::string text = richSample(10000);
  for (auto _ : state) {
    fp::TextLayouter fresh;
    fresh.layout(text, f.settings, f.out);
    benchmark::DoNotOptimize(f.out.chars.data());
  }
}
BENCHMARK(BM_Layout10kRichTextCold)->Unit(benchmark::kMillisecond);

void BM_Layout10kAutoSize(benchmark::State& state) {
  Fixture f;
  const std::string text = richSample(10000);
  f.settings.rectSize = {800, 2000};
  f.settings.autoSize = true;
  f.settings.minSize = 8;
  f.settings.maxSize = 40;
  for (auto _ : state) {
    f.layouter.layout(text, f.settings, f.out);
    benchmark::DoNotOptimize(f.out.chars.data());
  }
  state.counters["size"] = f.out.fontSize;
}
BENCHMARK(BM_Layout10kAutoSize)->Unit(benchmark::kMillisecond);

void BM_Parse10kRichText(benchmark::State& state) {
  const std::string text = richSample(10000);
  fp::RichText rich;
  for (auto _ : state) {
    fp::parseRichText(text, true, rich);
    benchmark::DoNotOptimize(rich.chars.data());
  }
}
BENCHMARK(BM_Parse10kRichText)->Unit(benchmark::kMillisecond);

// Rendering every glyph of the sample into a fresh atlas (the first frame a text shows).
void BM_AtlasFirstFill(benchmark::State& state) {
  Fixture f;
  const std::string text = richSample(10000);
  f.layouter.layout(text, f.settings, f.out);
  for (auto _ : state) {
    fp::GlyphAtlas atlas;
    for (const auto& c : f.out.chars)
      if (c.visible) benchmark::DoNotOptimize(atlas.glyph(*c.face, c.glyph, static_cast<int>(c.size + 0.5f)));
  }
}
BENCHMARK(BM_AtlasFirstFill)->Unit(benchmark::kMillisecond);

// A screen canvas showing the 10,000 characters: the UI's draw list each frame (layout
// cached, glyphs already in the atlas).
void BM_DrawList10kText(benchmark::State& state) {
  fp::WorldOptions o;
  o.echoLog = false;
  fp::World world(o);
  fp::UiSystem& ui = fp::installUi(world);
  fp::Node* canvas = world.createNode("Canvas");
  canvas->addComponent<fp::RectTransform>();
  canvas->addComponent<fp::Canvas>();
  fp::Node* label = world.createNode("Text", canvas);
  label->addComponent<fp::RectTransform>()->sizeDelta = {1200, 700};
  auto* text = label->addComponent<fp::UiText>();
  text->text = richSample(10000);
  text->fontSize = 12;
  fp::UiDrawList list;
  ui.buildDrawList(list);
  for (auto _ : state) {
    ui.buildDrawList(list);
    benchmark::DoNotOptimize(list.canvases.data());
  }
  size_t verts = 0;
  for (const auto& c : list.canvases)
    for (const auto& b : c.batches) verts += b.vertices.size();
  state.counters["vertices"] = static_cast<double>(verts);
}
BENCHMARK(BM_DrawList10kText)->Unit(benchmark::kMillisecond);

}  // namespace
