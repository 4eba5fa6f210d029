/*
 * Holds the GLSL text of five vertex and fragment pairs: lit meshes, a depth-only pass from the
 * light, the sky, the interface and particles. Both the mesh and depth vertex shaders call Skin(),
 * so the skinning text has to come before them, and both programs need the same SKINNED setting or
 * a shadow would not follow its model's pose. They read position and instance placement from the
 * same attribute locations, so one vertex layout serves both. The joint array's size is written
 * out as 32 in the skinning text and must change together with kMaxJoints.
 */
#pragma once
// The renderer's shaders, written once in the language OpenGL 3.3 core and OpenGL ES 3.0 /
// WebGL 2 share; the version line is put in front when they are compiled (Gl.cpp).

namespace seam::gfx::shaders {

// The most joints one skinned draw takes (a mat4 uniform each); a model with more is drawn in
// its rest pose.
inline constexpr int kMaxJoints = 32;

// Skinning, shared by the mesh and depth programs: with SKINNED defined, a vertex is moved by up
// to four weighted joint matrices (mesh space) before its instance's placement.
inline constexpr const char* kSkinning = R"(
#ifdef SKINNED
layout(location = 8) in vec4 a_joints;
layout(location = 9) in vec4 a_weights;
uniform mat4 u_joints[32];
mat4 Skin() {
  return u_joints[int(a_joints.x)] * a_weights.x + u_joints[int(a_joints.y)] * a_weights.y +
         u_joints[int(a_joints.z)] * a_weights.z + u_joints[int(a_joints.w)] * a_weights.w;
}
#else
mat4 Skin() { return mat4(1.0); }
#endif
)";

// Transforms run from the inside out: skin, part, instance, then camera; normals pass through the
// first three in the same order. NormalThrough divides each axis by its squared scale before
// multiplying by the matrix: with an x scale of 2, a normal (0.6, 0.8, 0) becomes (0.15, 0.8, 0)
// and then (0.3, 0.8, 0), tilted as the stretched surface is. The 1e-8 floor avoids a division by
// zero on a flattened axis. Results are not unit length, so the fragment shader normalizes them.
// v_local stays unposed, which keeps sparkle specks fixed to a moving surface.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_model0;
layout(location = 4) in vec4 a_model1;
layout(location = 5) in vec4 a_model2;
layout(location = 6) in vec4 a_model3;
layout(location = 7) in vec4 a_color;
uniform mat4 u_viewProj;
uniform mat4 u_part;
uniform mat4 u_lightViewProj;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shadow;
out vec3 v_local;
// A normal through a placement that is a rotation times a scale: its inverse transpose is the
// same matrix with 1/scale^2 per axis.
vec3 NormalThrough(mat3 m, vec3 n) {
  vec3 inv = vec3(1.0 / max(dot(m[0], m[0]), 1e-8), 1.0 / max(dot(m[1], m[1]), 1e-8),
                  1.0 / max(dot(m[2], m[2]), 1e-8));
  return m * (n * inv);
}
void main() {
  // Each placement applied to the vertex in turn: a software renderer shades vertices one by
  // one, and matrix times vector is a quarter of matrix times matrix.
  mat4 instance = mat4(a_model0, a_model1, a_model2, a_model3);
  mat4 skin = Skin();
  vec4 world = instance * (u_part * (skin * vec4(a_position, 1.0)));
  v_normal = NormalThrough(mat3(instance),
                           NormalThrough(mat3(u_part), NormalThrough(mat3(skin), a_normal)));
  v_world = world.xyz;
  v_uv = a_uv;
  v_color = a_color;
  v_shadow = u_lightViewProj * world;
  v_local = a_position;
  gl_Position = u_viewProj * world;
}
)";

// KIND must be a number; values other than 1, 2 and 4 take the plain lit path, and 3 adds sparkle
// to it. Diffuse light wraps past the edge: it is 0.2 / 1.2, about 0.17, at a right angle and
// reaches zero at ndl -0.2. Shadow averages four compared samples and counts points outside the
// map as lit; with three lit and strength 0.5, light is scaled by 0.875. u_fillDir is not
// normalized here, so it must arrive at unit length. Fog from 10 to 30 is half strength at
// distance 20; an end not beyond the start turns it off.
inline constexpr const char* kMeshFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shadow;
in vec3 v_local;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_fillDir;
uniform vec3 u_fillColor;
uniform vec3 u_sky;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform float u_ambient;
uniform vec3 u_camera;
uniform vec2 u_fog;
uniform float u_time;
uniform vec4 u_base;
uniform sampler2D u_tex;
uniform int u_shadows;
uniform float u_shadowStrength;
uniform sampler2DShadow u_shadowMap;
uniform float u_shadowTexel;
out vec4 o_color;

float Shadow() {
  vec3 p = v_shadow.xyz / v_shadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = 0.0015;
  float s = 0.0;
  float o = u_shadowTexel * 1.5;
  s += texture(u_shadowMap, vec3(p.xy + vec2(-o, -o), p.z - bias));
  s += texture(u_shadowMap, vec3(p.xy + vec2(o, -o), p.z - bias));
  s += texture(u_shadowMap, vec3(p.xy + vec2(-o, o), p.z - bias));
  s += texture(u_shadowMap, vec3(p.xy + vec2(o, o), p.z - bias));
  return s * 0.25;
}

float Hash(vec3 p) {
  p = fract(p * 0.3183099 + vec3(0.11, 0.17, 0.13));
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

vec3 Environment(vec3 r) {
  if (r.y >= 0.0) return mix(u_horizon, u_sky, pow(clamp(r.y, 0.0, 1.0), 0.6));
  return mix(u_horizon, u_ground, pow(clamp(-r.y, 0.0, 1.0), 0.5));
}

// KIND is defined when the program is made, one program per look, so each pixel runs only
// its own look (a software renderer would otherwise pay for every branch).
void main() {
  vec4 albedo = v_color * u_base * texture(u_tex, v_uv);
  vec3 color;
#if KIND == 1
  color = albedo.rgb;
#elif KIND == 4
  // Glow: unlit, its middle (where it faces the camera) paling toward white like a lit bulb.
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  float core = pow(max(dot(n, normalize(u_camera - v_world)), 0.0), 3.0);
  color = mix(albedo.rgb, vec3(1.0), core * 0.6);
#else
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  vec3 L = -normalize(u_lightDir);
  vec3 V = normalize(u_camera - v_world);
  float ndl = dot(n, L);
  float shade = u_shadows == 1 ? Shadow() : 1.0;
  float light = clamp((ndl + 0.2) / 1.2, 0.0, 1.0) * (1.0 - u_shadowStrength * (1.0 - shade));
  // Sky light, whitened so a blue sky tints without washing colours out.
  vec3 ambient = mix(u_ground, mix(u_sky, vec3(1.0), 0.45), n.y * 0.5 + 0.5) * u_ambient;
  vec3 H = normalize(L + V);
  // The fill light: only what faces it, no shadow, no highlight.
  vec3 fill = u_fillColor * max(dot(n, -u_fillDir), 0.0);
#if KIND == 2
  // Metal: darker diffuse, the sky mirrored in it, a sharp bright highlight.
  vec3 env = Environment(reflect(-V, n));
  float fresnel = pow(1.0 - max(dot(n, V), 0.0), 3.0);
  float specular = pow(max(dot(n, H), 0.0), 70.0) * 2.0 * step(0.0, ndl) * shade;
  color = albedo.rgb * (ambient * 0.5 + u_lightColor * light * 0.55 + fill * 0.55) +
          albedo.rgb * env * 0.5 + u_lightColor * specular + env * fresnel * 0.35;
#else
  float specular = pow(max(dot(n, H), 0.0), 24.0) * 0.12 * step(0.0, ndl) * shade;
  color = albedo.rgb * (ambient + u_lightColor * light * 0.8 + fill * 0.8) + u_lightColor * specular;
#if KIND == 3
  // Sparkle: specks fixed on the surface that flare and fade, and a slow shimmer.
  vec3 cell = floor(v_local * 22.0);
  float h = Hash(cell);
  float twinkle = pow(0.5 + 0.5 * sin(u_time * 5.0 + h * 60.0), 8.0);
  float speck = step(0.82, h) * twinkle;
  float shimmer = 0.5 + 0.5 * sin(u_time * 2.0 + dot(v_local, vec3(9.0, 7.0, 5.0)));
  color += vec3(1.0, 0.96, 0.88) * speck * 1.6 + albedo.rgb * shimmer * 0.18;
#endif
#endif
#endif
  float d = length(v_world - u_camera);
  float fog = u_fog.y > u_fog.x ? clamp((d - u_fog.x) / (u_fog.y - u_fog.x), 0.0, 1.0) : 0.0;
  o_color = vec4(mix(color, u_horizon, fog), albedo.a);
}
)";

// Repeats the mesh shader's skin, part and instance order, seen from the light. A change to the
// placement there must be made here too, or shadows come away from their models.
inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec4 a_model0;
layout(location = 4) in vec4 a_model1;
layout(location = 5) in vec4 a_model2;
layout(location = 6) in vec4 a_model3;
uniform mat4 u_lightViewProj;
uniform mat4 u_part;
void main() {
  mat4 instance = mat4(a_model0, a_model1, a_model2, a_model3);
  gl_Position = u_lightViewProj * (instance * (u_part * (Skin() * vec4(a_position, 1.0))));
}
)";

// The constant colour carries no information; the depth written by the rasterizer is the result of
// this pass.
inline constexpr const char* kDepthFragment = R"(
out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

// Needs no vertex buffer: vertex numbers 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3), one
// triangle that covers the whole screen. Depth 0.9999 lies just inside the far limit of 1.
inline constexpr const char* kSkyVertex = R"(
out vec2 v_ndc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_ndc = p;
  gl_Position = vec4(p, 0.9999, 1.0);
}
)";

// The colour depends only on how far the view ray points up or down. Without a camera, y runs from
// -0.3 at the bottom to 0.7 at the top, which puts the horizon 30% of the way up the screen.
inline constexpr const char* kSkyFragment = R"(
in vec2 v_ndc;
uniform mat3 u_cameraRotation;
uniform vec2 u_tan;
uniform int u_hasCamera;
uniform vec3 u_sky;
uniform vec3 u_horizon;
uniform vec3 u_ground;
out vec4 o_color;
void main() {
  float y;
  if (u_hasCamera == 1) {
    vec3 dir = normalize(u_cameraRotation * vec3(v_ndc * u_tan, 1.0));
    y = dir.y;
  } else {
    y = v_ndc.y * 0.5 + 0.2;
  }
  vec3 c = y >= 0.0 ? mix(u_horizon, u_sky, pow(clamp(y * 1.4, 0.0, 1.0), 0.7))
                    : mix(u_horizon, u_ground, pow(clamp(-y * 2.0, 0.0, 1.0), 0.6));
  o_color = vec4(c, 1.0);
}
)";

// Positions are in the units of u_screen with the origin at the bottom left: on a 540 wide screen,
// x 270 lands at clip 0. As w is 1, u_depth is used directly and must lie in -1..1 to be visible.
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
uniform float u_depth;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, u_depth, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
uniform int u_mode;
out vec4 o_color;
void main() {
  vec4 t = texture(u_tex, v_uv);
  if (u_mode == 1) o_color = vec4(v_color.rgb, v_color.a * t.r);
  else o_color = v_color * t;
}
)";

// Corners arrive already in world space, so quads must be turned toward the camera before they are
// uploaded.
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

// Draws a soft disc inside the quad: full alpha out to 0.55 of the radius, fading to none at 1, so
// the quad's corners do not show. The centre is brightened by up to 0.35.
inline constexpr const char* kParticleFragment = R"(
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
  float d = length(v_uv * 2.0 - 1.0);
  float a = 1.0 - smoothstep(0.55, 1.0, d);
  o_color = vec4(v_color.rgb + (1.0 - d) * 0.35, v_color.a * a);
}
)";

}  // namespace seam::gfx::shaders
