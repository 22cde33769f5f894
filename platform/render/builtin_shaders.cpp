/*
 * GLSL 3.30 core sources held as C strings, in vertex and fragment pairs. Where a pair passes
 * data, the v_ names and types must agree on both sides or the program fails to link. Uniform
 * names and attribute locations are the contract with the C++ side, so they change together with
 * the code that feeds them.
 */
#include "platform/render/builtin_shaders.h"

namespace fp::builtin {

// Attribute locations shared by every program: 0 position, 1 normal, 2 uv, 3 colour.

const char* const kPlaceholderVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
uniform mat4 fp_Model;
uniform mat4 fp_ViewProj;
uniform mat3 fp_NormalMatrix;
out vec3 v_normal;
void main() {
  v_normal = fp_NormalMatrix * a_normal;
  gl_Position = fp_ViewProj * fp_Model * vec4(a_position, 1.0);
}
)";

// Magenta with a little shading so the shape still reads.
const char* const kPlaceholderFragment = R"(#version 330 core
in vec3 v_normal;
out vec4 fragColor;
void main() {
  float shade = 0.85 + 0.15 * abs(normalize(v_normal).y);
  fragColor = vec4(vec3(1.0, 0.0, 1.0) * shade, 1.0);
}
)";

// One source serves single and instanced draws: FP_INSTANCED selects the block, and
// FP_MAX_INSTANCES must then be defined as well. The normal matrices go unread here, but they keep
// the block the same size as the bytes GlBatcher::drawBatch uploads.
const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
uniform mat4 fp_ViewProj;
#ifdef FP_INSTANCED
layout(std140) uniform Instances {
  mat4 fp_InstanceModel[FP_MAX_INSTANCES];
  mat4 fp_InstanceNormal[FP_MAX_INSTANCES];
};
#else
uniform mat4 fp_Model;
#endif
void main() {
#ifdef FP_INSTANCED
  mat4 model = fp_InstanceModel[gl_InstanceID];
#else
  mat4 model = fp_Model;
#endif
  gl_Position = fp_ViewProj * model * vec4(a_position, 1.0);
}
)";

// Depth is written by the fixed pipeline, so the fragment stage needs no output.
const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// v_local carries the position from before fp_Model, because the fragment stage compares it with a
// clip rectangle in the same canvas units.
const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 fp_Model;
uniform mat4 fp_ViewProj;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_local;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_local = a_position.xy;
  gl_Position = fp_ViewProj * fp_Model * vec4(a_position, 1.0);
}
)";

// Clip edges are inclusive: with fp_Clip (10, 10, 20, 5), x = 30 is drawn and x = 30.5 is
// discarded. With fp_AlphaTexture set, the texture contributes its alpha alone and the colour
// comes from the vertices.
const char* const kUiFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
in vec2 v_local;
uniform sampler2D fp_Texture;
uniform float fp_AlphaTexture;
uniform vec4 fp_Clip;  // x, y, w, h in canvas units; w <= 0: no clipping
out vec4 fragColor;
void main() {
  if (fp_Clip.z > 0.0 && (v_local.x < fp_Clip.x || v_local.y < fp_Clip.y ||
                          v_local.x > fp_Clip.x + fp_Clip.z || v_local.y > fp_Clip.y + fp_Clip.w))
    discard;
  vec4 t = texture(fp_Texture, v_uv);
  vec4 c = fp_AlphaTexture > 0.5 ? vec4(v_color.rgb, v_color.a * t.a) : v_color * t;
  if (c.a <= 0.001) discard;
  fragColor = c;
}
)";

// Positions are taken as clip coordinates with no matrix applied, so a quad from -1 to 1 covers
// the whole viewport.
const char* const kCopyVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
out vec2 v_uv;
void main() {
  v_uv = a_uv;
  gl_Position = vec4(a_position.xy, 0.0, 1.0);
}
)";

const char* const kCopyFragment = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv); }
)";

}  // namespace fp::builtin
