/*
 * Puts pictures where a text has picture markers, and lets clicks on them fire events.
 * ReplacePictures sets the text box to the bare words, takes each marker's position from that
 * layout, places a picture node there and finally restores the tagged text without its markers.
 * Textures come through picture, which caches them by name and falls back to defaultPicture. The
 * nodes made are kept in pictureObject_, and the next ReplacePictures destroys them first.
 */
#include "lexicon/tmp_pro_picture_manager.h"

#include <nlohmann/json.hpp>

#include "lexicon/rich_text_removal.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/png.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "ui/clickable_object.h"
#include "ui/mouse_over_object.h"

namespace fp {

namespace {

constexpr const char* kPictureFolder = "bilder/";

// A PNG below content/, or nothing when the path leaves it or the file cannot be read.
TextureRef readPicture(World& w, const std::string& relative) {
  auto path = w.assets().pathInContent(relative);
  if (!path) return nullptr;
  // A name without an extension is taken as a PNG: "haus" becomes "haus.png", while "haus.jpg"
  // stays.
  if (!path->has_extension()) *path += ".png";
  std::string error;
  auto img = loadImageFile(*path, &error);
  if (!img || img->empty()) return nullptr;
  return std::make_shared<Texture>(std::move(*img), relative);
}

}  // namespace

void SettingTraits<LinkToEvent>::read(LinkToEvent& v, const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_object()) detail::expected("a picture link object", j);
  LinkToEvent out;
  for (auto& [k, value] : j.items()) {
    try {
      if (k == "link") SettingTraits<std::string>::read(out.link, value, ctx);
      else if (k == "onClick") SettingTraits<Event<>>::read(out.onClick, value, ctx);
      else throw SettingError("unknown field '" + k + "' in a picture link");
    } catch (SettingError& e) {
      e.where = "/" + k + e.where;
      throw;
    }
  }
  // Reached only when the fields were read without an error, so a failed read leaves v untouched.
  v = std::move(out);
}

nlohmann::json SettingTraits<LinkToEvent>::write(const LinkToEvent& v, SaveContext& ctx) {
  return {{"link", v.link}, {"onClick", SettingTraits<Event<>>::write(v.onClick, ctx)}};
}

std::string TMPProPictureManager::RemoveRichText(const std::string& text) { return removeRichText(text); }

std::optional<Vec3> TMPProPictureManager::GetPositionOfLetter(UiText& textBox, size_t index) {
  const TextLayout& l = textBox.layout();
  // source holds the character's place in the string, which need not equal its number in the
  // layout, so it has to be searched for. The result is empty when no character was laid out from
  // that index.
  for (size_t c = 0; c < l.chars.size(); ++c)
    if (l.chars[c].source == index) return textBox.characterTopLeftWorld(static_cast<int>(c));
  return std::nullopt;
}

void TMPProPictureManager::clearPictures() {
  World* w = world();
  for (auto& p : pictureObject_)
    if (Node* n = p.get(); n && w) w->destroy(n);
  pictureObject_.clear();
}

TextureRef TMPProPictureManager::defaultPicture() {
  if (default_) return default_;
  World* w = world();
  // defaultimage names its path below content/ as it stands; kPictureFolder is not put before it.
  if (w && !defaultimage.name.empty()) default_ = readPicture(*w, defaultimage.name);
  if (!default_) {
    // Without a default picture a grey square still says "a picture belongs here".
    if (w) w->log().warningOnce("lexicon-default-picture", "Lexicon: no default picture; showing a grey square");
    default_ = std::make_shared<Texture>(Image(2, 2, Color(0.7f, 0.7f, 0.7f, 1)), "lexicon-default");
  }
  return default_;
}

TextureRef TMPProPictureManager::picture(const std::string& name) {
  if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;
  World* w = world();
  TextureRef t;
  if (!isPlainPictureName(name)) {
    if (w) w->log().warning("Lexicon: picture name '" + name + "' refused (no folders, no \"..\"); showing the default picture");
  } else if (w) {
    t = readPicture(*w, kPictureFolder + name);
    if (!t) w->log().warning("Lexicon: picture '" + std::string(kPictureFolder) + name + "' cannot be loaded; showing the default picture");
  }
  if (!t) t = defaultPicture();
  // A default shown in place of a missing picture is stored under the name too, so a bad name is
  // tried and warned about once.
  loaded_[name] = t;
  return t;
}

void TMPProPictureManager::ReplacePictures(Node& textBox) {
  clearPictures();
  auto* text = textBox.getComponent<UiText>();
  World* w = world();
  if (!text || !w) return;
  // The tagged text is kept aside because the positions need the bare words, and the last step
  // builds the visible text from it.
  const std::string original = text->text;
  std::string s = removeRichText(original);
  text->text = s;
  while (auto marker = findPictureMarker(s)) {
    // The position must be taken while the marker is still in the text box, as its first character
    // marks the spot.
    const std::optional<Vec3> at = GetPositionOfLetter(*text, marker->begin);
    filenames_.push_back(marker->name);
    s.erase(marker->begin, marker->end - marker->begin);
    Node* pic = PicturePrefab ? w->instantiate(*PicturePrefab, node()) : w->createNode(marker->name, node());
    if (pic) {
      if (at) {
        // Placed once by its anchors first, so the layout pass takes this move in.
        if (auto* rt = pic->getComponent<RectTransform>()) rt->syncChain();
        pic->setPosition(*at);
      }
      TextureRef tex = picture(marker->name);
      // Only the width is set, to keep the proportions: a 400 by 200 texture at pictureHeight 100
      // becomes 200 wide.
      if (auto* rt = pic->getComponent<RectTransform>(); rt && tex && tex->height() > 0)
        rt->setSizeWithCurrentAnchors(0, static_cast<float>(tex->width()) * pictureHeight / static_cast<float>(tex->height()));
      if (auto* raw = pic->getComponent<UiRawImage>()) raw->setTexture(tex);
      pic->setName(marker->name);
      pictureObject_.push_back(pic->ref());
      for (const LinkToEvent& e : linkedEvents) {
        if (e.link != marker->name) continue;
        if (auto* click = pic->getComponent<ClickableObject>()) {
          click->SetCheckForClick(true);
          // The listener holds a reference that it asks at each click, so it does nothing once the
          // manager is gone. It needs its own copy of the name because marker ends with this round
          // of the loop.
          click->OnClick.addListener([me = refAs<TMPProPictureManager>(), name = marker->name] {
            if (auto* m = me.get()) m->CheckForClick(name);
          });
        }
        if (auto* hover = pic->getComponent<MouseOverObject>()) hover->SetCheckForClick(true);
      }
    }
    // The text box follows s, so the next marker's index and position belong to the same text.
    text->text = s;
  }
  text->text = removePictureMarkers(original);
}

void TMPProPictureManager::CheckForClick(const std::string& pictureName) {
  for (LinkToEvent& e : linkedEvents)
    if (e.link == pictureName) e.ClickMe();
}

void TMPProPictureManager::dumpState(nlohmann::json& out) const {
  nlohmann::json pics = nlohmann::json::array();
  // References to pictures no longer there are skipped.
  for (const auto& p : pictureObject_)
    if (Node* n = p.get()) pics.push_back(n->path());
  out["pictureObject"] = pics;
  out["filenames"] = filenames_;
}

void registerTMPProPictureManager(Registry& r) {
  r.add<TMPProPictureManager>("TMPProPictureManager")
      .setting("PicturePrefab", &TMPProPictureManager::PicturePrefab)
      .setting("defaultimage", &TMPProPictureManager::defaultimage)
      .setting("linkedEvents", &TMPProPictureManager::linkedEvents)
      .setting("pictureHeight", &TMPProPictureManager::pictureHeight)
      .op("CheckForClick", &TMPProPictureManager::CheckForClick);
}

}  // namespace fp
