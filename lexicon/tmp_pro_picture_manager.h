// TMPProPictureManager: puts the pictures of a lexicon text into its text box. A text
// names a picture with a marker "#pic=NAME@"; the picture is the PNG "bilder/NAME"
// below content/. ReplacePictures lays the text out without its rich-text tags, makes a
// picture node (from PicturePrefab, a child of this node) at the top-left corner of the
// marker's first letter, one marker after the other on the text shortened by the
// markers already taken, and finally shows the text with its tags and without markers.
//
// A name that would reach outside the pictures' folder ("/", "\", "..") is refused with
// a warning, and it and a picture that cannot be read show `defaultimage`. A marker
// without its "@" is no marker: it stays in the text and no picture is made for it.
// Pictures named in `linkedEvents` are clickable: a click runs ClickMe of every record
// of that name. The component owns its picture nodes; they live until the next
// ReplacePictures. Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lessons/step_links.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/setting_traits.h"
#include "platform/render/image.h"

namespace fp {

class Registry;
class UiText;

// A picture name and what a click on that picture does.
struct LinkToEvent {
  std::string link;
  Event<> onClick;

  void ClickMe() { onClick.invoke(); }
};

template <>
struct SettingTraits<LinkToEvent> {
  static void read(LinkToEvent& v, const nlohmann::json& j, LoadContext& ctx);
  static nlohmann::json write(const LinkToEvent& v, SaveContext& ctx);
};

class TMPProPictureManager : public Component, public InlinePictures {
 public:
  // ---- settings
  TemplateRef PicturePrefab;  // a rect with RawImage, ClickableObject and MouseOverObject
  AssetRef defaultimage;      // "texture:bilder/..."; shown for a missing or refused picture
  std::vector<LinkToEvent> linkedEvents;
  float pictureHeight = 300;  // a picture's width is its aspect ratio times this

  // ---- operations
  void ReplacePictures(Node& textBox) override;
  static std::string RemoveRichText(const std::string& text);
  // World point of the top-left corner of the letter that starts at byte `index` of the
  // text box's current text, laid out now; nullopt when no letter starts there.
  static std::optional<Vec3> GetPositionOfLetter(UiText& textBox, size_t index);
  void CheckForClick(const std::string& pictureName);

  // ---- state
  const std::vector<Ref<Node>>& pictureObject() const { return pictureObject_; }
  const std::vector<std::string>& filenames() const { return filenames_; }

  void dumpState(nlohmann::json& out) const override;

 private:
  TextureRef picture(const std::string& name);
  TextureRef defaultPicture();
  void clearPictures();

  std::vector<Ref<Node>> pictureObject_;
  std::vector<std::string> filenames_;
  std::map<std::string, TextureRef> loaded_;
  TextureRef default_;
};

void registerTMPProPictureManager(Registry& r);

}  // namespace fp
