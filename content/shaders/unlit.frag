#version 330 core
// Unlit colour x texture x vertex colour: lines, markers, pictures (with the same
// _MainTex/_MainTexB blend as the object shader).
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shadow;

// Material properties: one block per material, or one entry per object when instanced.
struct MaterialData {
  vec4 _albedoColor;
  float _LerpValue;
};
#ifdef FP_INSTANCED
layout(std140) uniform Material { MaterialData fp_material[FP_MAX_INSTANCES]; };
flat in int v_instance;
#define MAT fp_material[v_instance]
#else
layout(std140) uniform Material { MaterialData fp_material; };
#define MAT fp_material
#endif
uniform sampler2D _mainTexture;
uniform sampler2D _MainTex;
uniform sampler2D _MainTexB;

out vec4 fragColor;

void main() {
  vec4 picture = mix(texture(_MainTex, v_uv), texture(_MainTexB, v_uv), clamp(MAT._LerpValue, 0.0, 1.0));
  fragColor = MAT._albedoColor * v_color * texture(_mainTexture, v_uv) * picture;
}
