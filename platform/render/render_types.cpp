/*
 * Maps the names used for settings and operations onto the fields and methods of the render
 * components, and converts four enums between C++ and JSON. Each enum has one table of name and
 * value pairs, which a pair of templates searches in both directions, and a SettingTraits
 * specialisation ties the enum to its table. registerRenderTypes then hands the registry member
 * pointers and small lambdas, so a setting and an operation can act on the same field. A new
 * enumerator needs an entry in its table before it can be read.
 */
#include "platform/render/render_types.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/core/registry.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/line_batch.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"

namespace fp {

namespace {

// An enum setting written as a name (case-insensitive) or as its number.
template <class E, size_t N>
void readNamedEnum(E& v, const nlohmann::json& j, const std::pair<const char*, E> (&names)[N]) {
  // An integer is accepted only when a table entry has that value, so an unlisted number is never
  // cast into the enum. When this throws, v keeps the value it had.
  if (j.is_number_integer()) {
    const int n = j.get<int>();
    for (const auto& [name, e] : names)
      if (static_cast<int>(e) == n) {
        v = e;
        return;
      }
    throw SettingError("no such value " + std::to_string(n));
  }
  // Only the input is lowered, so "SolidColor" becomes "solidcolor" and matches. The lambda takes
  // unsigned char because std::tolower is undefined for negative char values.
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [name, e] : names)
      if (s == name) {
        v = e;
        return;
      }
  }
  // Reached by an unknown string and by JSON that is neither integer nor string, such as 1.0, true
  // or null. For the shadow table the message ends "none, hard, soft".
  std::string expected;
  for (const auto& [name, e] : names) expected += (expected.empty() ? "" : ", ") + std::string(name);
  throw SettingError("expected one of " + expected);
}

// The first entry with the value wins, so if two names shared a value the earlier one would be
// written. A value outside the table is written as its number.
template <class E, size_t N>
nlohmann::json writeNamedEnum(const E& v, const std::pair<const char*, E> (&names)[N]) {
  for (const auto& [name, e] : names)
    if (e == v) return name;
  return static_cast<int>(v);
}

// Names must be lowercase here, or the lowered input could not match them. This spelling is also
// what gets written: a setting read as "solidColor" is saved as "solidcolor".
constexpr std::pair<const char*, CameraClear> kClearNames[] = {
    {"skybox", CameraClear::Skybox}, {"solidcolor", CameraClear::SolidColor},
    {"depthonly", CameraClear::DepthOnly}, {"nothing", CameraClear::Nothing}};
constexpr std::pair<const char*, LightShadows> kShadowNames[] = {
    {"none", LightShadows::None}, {"hard", LightShadows::Hard}, {"soft", LightShadows::Soft}};
// With a single entry, a different name or number makes the read throw.
constexpr std::pair<const char*, LightType> kLightTypeNames[] = {{"directional", LightType::Directional}};
constexpr std::pair<const char*, LineAlignment> kAlignmentNames[] = {{"view", LineAlignment::View},
                                                                      {"transformz", LineAlignment::TransformZ}};

}  // namespace

// These specialisations stand ahead of registerRenderTypes because the language requires them to
// be declared before a use that would instantiate the general template. The load and save contexts
// go unused, since an enum refers to no other object.
template <>
struct SettingTraits<CameraClear, void> {
  static void read(CameraClear& v, const nlohmann::json& j, LoadContext&) { readNamedEnum(v, j, kClearNames); }
  static nlohmann::json write(const CameraClear& v, SaveContext&) { return writeNamedEnum(v, kClearNames); }
};
template <>
struct SettingTraits<LightShadows, void> {
  static void read(LightShadows& v, const nlohmann::json& j, LoadContext&) { readNamedEnum(v, j, kShadowNames); }
  static nlohmann::json write(const LightShadows& v, SaveContext&) { return writeNamedEnum(v, kShadowNames); }
};
template <>
struct SettingTraits<LightType, void> {
  static void read(LightType& v, const nlohmann::json& j, LoadContext&) { readNamedEnum(v, j, kLightTypeNames); }
  static nlohmann::json write(const LightType& v, SaveContext&) { return writeNamedEnum(v, kLightTypeNames); }
};
template <>
struct SettingTraits<LineAlignment, void> {
  static void read(LineAlignment& v, const nlohmann::json& j, LoadContext&) { readNamedEnum(v, j, kAlignmentNames); }
  static nlohmann::json write(const LineAlignment& v, SaveContext&) { return writeNamedEnum(v, kAlignmentNames); }
};

// The Set lambdas assign the value as given, with no range check, to the same field that the
// matching setting uses. Render is bound to the method itself.
void registerRenderTypes(Registry& registry) {
  registry.add<Camera>("Camera")
      .setting("cullingMask", &Camera::cullingMask)
      .setting("depth", &Camera::depth)
      .setting("clearFlags", &Camera::clearFlags)
      .setting("backgroundColor", &Camera::backgroundColor)
      .setting("orthographic", &Camera::orthographic)
      .setting("orthographicSize", &Camera::orthographicSize)
      .setting("fieldOfView", &Camera::fieldOfView)
      .setting("nearClipPlane", &Camera::nearClipPlane)
      .setting("farClipPlane", &Camera::farClipPlane)
      .setting("rect", &Camera::rect)
      .opFn("SetCullingMask", [](Camera& c, LayerMask m) { c.cullingMask = m; })
      .opFn("SetOrthographic", [](Camera& c, bool on) { c.orthographic = on; })
      .opFn("SetOrthographicSize", [](Camera& c, float s) { c.orthographicSize = s; })
      .opFn("SetFieldOfView", [](Camera& c, float deg) { c.fieldOfView = deg; })
      .opFn("SetBackgroundColor", [](Camera& c, Color col) { c.backgroundColor = col; })
      .op("Render", &Camera::render);

  // Registered as "Renderer", which differs from the class name; the three types after it name
  // this class as their base. SetEnabled goes through setEnabled() instead of writing a field.
  registry.add<RendererComponent>("Renderer")
      .setting("materials", &RendererComponent::materials)
      .setting("castShadows", &RendererComponent::castShadows)
      .setting("receiveShadows", &RendererComponent::receiveShadows)
      .opFn("SetEnabled", [](RendererComponent& r, bool on) { r.setEnabled(on); });

  registry.add<MeshRenderer, RendererComponent>("MeshRenderer").setting("mesh", &MeshRenderer::mesh);

  registry.add<LineBatch, RendererComponent>("LineBatch").setting("maxPixelWidth", &LineBatch::maxPixelWidth);
  // SetColor gives both ends the same colour, replacing any gradient between them. SetWidth
  // changes widthMultiplier alone, so startWidth, endWidth and widthCurve keep their values.
  registry.add<LineRenderer, RendererComponent>("LineRenderer")
      .setting("positions", &LineRenderer::positions)
      .setting("useWorldSpace", &LineRenderer::useWorldSpace)
      .setting("loop", &LineRenderer::loop)
      .setting("widthMultiplier", &LineRenderer::widthMultiplier)
      .setting("startWidth", &LineRenderer::startWidth)
      .setting("endWidth", &LineRenderer::endWidth)
      .setting("widthCurve", &LineRenderer::widthCurve)
      .setting("startColor", &LineRenderer::startColor)
      .setting("endColor", &LineRenderer::endColor)
      .setting("alignment", &LineRenderer::alignment)
      .opFn("SetColor", [](LineRenderer& l, Color c) { l.startColor = l.endColor = c; })
      .opFn("SetWidth", [](LineRenderer& l, float w) { l.widthMultiplier = w; });

  // SetColor leaves ambientColor as it was.
  registry.add<Light>("Light")
      .setting("lightType", &Light::type)  // "type" names the component in scene files
      .setting("color", &Light::color)
      .setting("intensity", &Light::intensity)
      .setting("shadows", &Light::shadows)
      .setting("shadowStrength", &Light::shadowStrength)
      .setting("ambientColor", &Light::ambientColor)
      .opFn("SetIntensity", [](Light& l, float i) { l.intensity = i; })
      .opFn("SetShadowStrength", [](Light& l, float s) { l.shadowStrength = s; })
      .opFn("SetColor", [](Light& l, Color c) { l.color = c; });
}

}  // namespace fp
