// Save-slot texts: a text that reads writes back and reads again to the same scene; a
// refused text gives a reason and no scene.
#include <cstring>

#include "objects/save_records.h"
#include "tests/fuzz/properties/fuzz_properties.h"

namespace fp::fuzz {
namespace {

// Bitwise, so -0 against 0 counts as a change too.
bool same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool same(const Vec3& a, const Vec3& b) { return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z); }
// Stricter than comparing turns: q and -q are the same rotation but count as a change here.
bool same(const Quat& a, const Quat& b) { return same(a.w, b.w) && same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z); }
bool same(const Color& a, const Color& b) { return same(a.r, b.r) && same(a.g, b.g) && same(a.b, b.b) && same(a.a, b.a); }

bool same(const LineValues& a, const LineValues& b) {
  if (!same(a.color, b.color) || a.useGravity != b.useGravity || a.isLocked != b.isLocked) return false;
  // The counts come first, as the loop indexes both lists with i.
  if (a.linePositions.size() != b.linePositions.size()) return false;
  for (size_t i = 0; i < a.linePositions.size(); ++i)
    if (!same(a.linePositions[i], b.linePositions[i])) return false;
  return true;
}

// values[i] belongs to scene.objects[i], so one index walks both lists, and the counts of both are
// compared before the loop relies on them.
void compareScenes(const ParsedScene& a, const ParsedScene& b) {
  require(a.scene.objects.size() == b.scene.objects.size() && a.values.size() == b.values.size(),
          "object count changed on the way back");
  require(same(a.scene.PlayerPos, b.scene.PlayerPos) && same(a.scene.PlayerRotation, b.scene.PlayerRotation),
          "player pose changed on the way back");
  for (size_t i = 0; i < a.scene.objects.size(); ++i) {
    const SceneObject& x = a.scene.objects[i];
    const SceneObject& y = b.scene.objects[i];
    const std::string at = "object " + std::to_string(i) + ": ";
    require(x.geometryType == y.geometryType, at + "kind changed");
    require(same(x.position, y.position) && same(x.scale, y.scale) && same(x.rotation, y.rotation), at + "pose changed");
    require(x.objectInSceneId == y.objectInSceneId, at + "id changed");
    require(same(a.values[i], b.values[i]), at + "values changed");
  }
}

}  // namespace

// Reads, writes and reads again, then compares the two scenes. The texts of the single objects are
// taken through the same round afterwards, since they have a writer and a reader of their own.
void checkSaveSlot(std::string_view data) {
  std::string error;
  const auto parsed = parseScene(data, &error);
  if (!parsed) {
    require(!error.empty(), "a refused save text gives no reason");
    return;
  }
  std::string problem;
  const auto written = toJson(parsed->scene, &problem);
  require(written.has_value(), "a read save text cannot be written back: " + problem);
  std::string again;
  const auto reread = parseScene(*written, &again);
  require(reread.has_value(), "a written save text is refused: " + again);
  compareScenes(*parsed, *reread);
  // Both sides are optional and written is known to hold a text, so this also fails when the
  // second writing gives nothing.
  require(toJson(reread->scene) == written, "writing is not stable");

  // Every values text, written again from its record, reads back the same.
  for (size_t i = 0; i < parsed->values.size(); ++i) {
    // The kind picks the writer and must pick the matching reader. For anything but a line the
    // cast to ObjectsValues selects the other toJson overload, and isLine tells parseValues which
    // form to expect.
    const bool isLine = parsed->scene.objects[i].geometryType == GeometryType::Line3D;
    const LineValues& v = parsed->values[i];
    const auto text = isLine ? toJson(v) : toJson(static_cast<const ObjectsValues&>(v));
    require(text.has_value(), "values of object " + std::to_string(i) + " cannot be written");
    const auto back = parseValues(*text, isLine, &again);
    // same() looks at the whole LineValues even when the object is no line, so linePositions must
    // match there too.
    require(back.has_value() && same(*back, v), "values of object " + std::to_string(i) + " change on the way back");
  }
}

}  // namespace fp::fuzz
