/*
 * Draws lit surfaces with one pair of shaders, held here as text, and fills the uniforms they
 * read. Build comes first, since it stores the uniforms that the setters write through. Begin then
 * puts the program in use and sends what a whole frame shares, after which SetModel, SetSurface
 * and SetPaint change what differs between draws. Uniforms keep their values until written again,
 * so a draw that skips a setter inherits what the previous draw left.
 */
#include "engine/render/lit_shader.h"

#include <algorithm>
#include <array>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "engine/render/mesh_buffers.h"

namespace engine {
namespace {

// Attribute locations are fixed in the source to match MeshBuffers.
static_assert(MeshBuffers::kPositionAttribute == 0 && MeshBuffers::kNormalAttribute == 1 &&
              MeshBuffers::kUvAttribute == 2);
// The arrays' sizes are written in the source below.
static_assert(LitShader::kMaxPointLights == 4 && LitShader::kMaxContactShadows == 4);

// Written without a version line, because the prelude for the GL in use goes in front. The normal
// leaves here at whatever length the matrix gives it; the fragment shader normalizes it after
// interpolation, which would change its length anyway.
constexpr const char* kVertexSource = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec4 vShadowPosition;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    vShadowPosition = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// The result is albedo * ((ambient + lamps) * contact + directional light + emission) +
// highlights, so contact shadows leave the directional light alone and a glow takes the surface's
// own colour. Fog is mixed in last, still in linear, before encoding. Contact example: radius 2
// arrives as w = 0.25, so 1 unit across the ground `inside` is 0.75; on a flat floor at base
// height with strength 0.6, 1 - 0.6 * 0.5625 leaves about 0.66 of the light. The height term is
// full within 0.1 units and gone at 0.35.
constexpr const char* kFragmentSource = R"(
#define MAX_POINT_LIGHTS 4
#define MAX_CONTACT_SHADOWS 4
in vec3 vWorldPosition;
in vec3 vNormal;
in vec4 vShadowPosition;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uBaseTexture;
uniform sampler2D uPaintTexture;
uniform int uPaint;
uniform float uSpecular;
uniform float uEmission;
uniform vec3 uCameraPosition;
uniform vec3 uTowardsLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform vec4 uPointLight[MAX_POINT_LIGHTS];  // position, 1 / range^2
uniform vec3 uPointColor[MAX_POINT_LIGHTS];  // linear, times intensity
uniform vec4 uContact[MAX_CONTACT_SHADOWS];  // base position, 1 / radius^2
uniform float uContactStrength[MAX_CONTACT_SHADOWS];
out vec4 fragColor;

// Colours are authored in sRGB and lit in linear: the decoding is color_space.h's; the
// encoding a fit of it by square roots (within a byte of it, and exact back for what the
// decoding gives), cheaper than pow on a software renderer, which pays for every one.
vec3 ToLinear(vec3 c) {
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}
vec3 ToSrgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    vec3 s1 = sqrt(c);
    vec3 s2 = sqrt(s1);
    vec3 s3 = sqrt(s2);
    vec3 curve = clamp(0.585122381 * s1 + 0.783140355 * s2 - 0.368262736 * s3, 0.0, 1.0);
    return mix(c * 12.92, curve, step(vec3(0.0031308), c));
}

// Share of the ambient and lamp light left under the contact shadows: up-facing surfaces near
// an object's base height, fading out across the ground towards its radius.
// The loops have fixed bounds, so they unroll: unused entries have no strength. (A software
// renderer runs a loop bound by a uniform at several times the cost.)
float ContactLit(vec3 n) {
    float up = max(n.y, 0.0);
    float lit = 1.0;
    for (int i = 0; i < MAX_CONTACT_SHADOWS; ++i) {
        vec3 d = vWorldPosition - uContact[i].xyz;
        float inside = clamp(1.0 - dot(d.xz, d.xz) * uContact[i].w, 0.0, 1.0);
        float near = clamp(1.4 - 4.0 * abs(d.y), 0.0, 1.0);
        lit *= 1.0 - uContactStrength[i] * inside * inside * near * up;
    }
    return lit;
}

// Share of the light that reaches this point: 1 lit, 0 in shadow, soft at the edges.
float Lit(vec3 normal) {
    if (uShadows == 0) return 1.0;
    vec3 p = vShadowPosition.xyz / vShadowPosition.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Surfaces turned away from the light need a larger offset to keep from shadowing
    // themselves.
    float slope = 1.0 - max(dot(normal, uTowardsLight), 0.0);
    float bias = uShadowTexel * (1.0 + 2.0 * slope);
    // Four compared bilinear taps half a texel apart: a soft edge over three texels, which
    // hides the map's steps where a shadow edge runs slanting across a wall.
    float z = p.z - bias;
    float h = 0.5 * uShadowTexel;
    float sum = texture(uShadowMap, vec3(p.x - h, p.y - h, z));
    sum += texture(uShadowMap, vec3(p.x + h, p.y - h, z));
    sum += texture(uShadowMap, vec3(p.x - h, p.y + h, z));
    sum += texture(uShadowMap, vec3(p.x + h, p.y + h, z));
    return sum * 0.25;
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;  // the inside of an open or dented surface
    float diffuse = max(dot(n, uTowardsLight), 0.0);
    float light = diffuse > 0.0 ? Lit(n) : 0.0;
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 toEye = normalize(uCameraPosition - vWorldPosition);
    vec3 halfway = normalize(toEye + uTowardsLight);
    vec3 highlight = uLightColor * (uSpecular * pow(max(dot(n, halfway), 0.0), 40.0) * light);
    // Lamps: a soft fade to nothing at their range, and a smaller, wider highlight. Unused
    // entries are black.
    vec3 lamps = vec3(0.0);
    for (int i = 0; i < MAX_POINT_LIGHTS; ++i) {
        vec3 toLamp = uPointLight[i].xyz - vWorldPosition;
        float d2 = dot(toLamp, toLamp);
        vec3 l = toLamp * inversesqrt(max(d2, 1e-8));
        float fade = clamp(1.0 - d2 * uPointLight[i].w, 0.0, 1.0);
        fade *= fade;
        float facing = max(dot(n, l), 0.0);
        lamps += uPointColor[i] * (fade * facing);
        // The 24th power by squaring, cheaper than pow.
        float s = max(dot(n, normalize(toEye + l)), 0.0);
        float s2 = s * s;
        float s4 = s2 * s2;
        float s8 = s4 * s4;
        float shine = s8 * s8 * s8;
        highlight += uPointColor[i] * (0.5 * uSpecular * shine * fade * step(1e-4, facing));
    }
    float contact = ContactLit(n);
    // Untextured surfaces sample a white texel, so there is one path for both.
    vec4 base = uColor * texture(uBaseTexture, vUv);
    // Paint is premultiplied: its alpha says how much of the colour below it covers.
    if (uPaint != 0) {
        vec4 paint = texture(uPaintTexture, vUv);
        base.rgb = base.rgb * (1.0 - paint.a) + paint.rgb;
    }
    vec3 albedo = ToLinear(base.rgb);
    vec3 color = albedo * ((ambient + lamps) * contact + uLightColor * diffuse * light + uEmission) +
                 highlight;
    float fog = 1.0 - exp(-uFogDensity * length(uCameraPosition - vWorldPosition));
    fragColor = vec4(ToSrgb(mix(color, uFogColor, fog)), base.a);
}
)";

// The first `used` entries as they are, the rest zero.
template <typename T, std::size_t N>
std::array<T, N> FirstOf(const std::array<T, N>& entries, int used) {
    // The braces zero every entry, which the unused ones rely on. `used` must not exceed N, or the
    // copy runs past both arrays; Begin clamps it.
    std::array<T, N> out{};
    std::copy_n(entries.begin(), used, out.begin());
    return out;
}

// Positions with a reach (w) as the shader takes them: position, 1 / reach^2; unused ones zero.
template <std::size_t N>
std::array<glm::vec4, N> Reaches(const std::array<glm::vec4, N>& entries, int used) {
    std::array<glm::vec4, N> out = FirstOf(entries, used);
    // Stops at `used`: dividing by the zero reach of an unused entry would give infinity, which
    // can become NaN in the shader, and a black colour does not cancel NaN.
    for (int i = 0; i < used; ++i) {
        glm::vec4& e = out[static_cast<std::size_t>(i)];
        // Spares the shader a square root and a division per pixel. A lamp of range 5 gives 0.04;
        // at distance 3 the fade is 1 - 9 * 0.04 = 0.64, squared to about 0.41. The reach must not
        // be zero.
        e.w = 1.0f / (e.w * e.w);
    }
    return out;
}

}  // namespace

bool LitShader::Build(std::string& error) {
    // The old program is replaced even when building fails, so after false this shader must not be
    // used until a later Build succeeds.
    program_ = ShaderProgram::Build(kVertexSource, kFragmentSource, error);
    if (!program_) return false;
    const ShaderProgram& p = program_;
    // Looked up once here, not by name at each draw. The names must match the shader sources
    // letter for letter.
    model_ = p.Uniform("uModel");
    normalMatrix_ = p.Uniform("uNormalMatrix");
    viewProjection_ = p.Uniform("uViewProjection");
    color_ = p.Uniform("uColor");
    specular_ = p.Uniform("uSpecular");
    emission_ = p.Uniform("uEmission");
    cameraPosition_ = p.Uniform("uCameraPosition");
    towardsLight_ = p.Uniform("uTowardsLight");
    lightColor_ = p.Uniform("uLightColor");
    ambientSky_ = p.Uniform("uAmbientSky");
    ambientGround_ = p.Uniform("uAmbientGround");
    fogColor_ = p.Uniform("uFogColor");
    fogDensity_ = p.Uniform("uFogDensity");
    shadows_ = p.Uniform("uShadows");
    lightViewProjection_ = p.Uniform("uLightViewProjection");
    shadowMap_ = p.Uniform("uShadowMap");
    shadowTexel_ = p.Uniform("uShadowTexel");
    baseTexture_ = p.Uniform("uBaseTexture");
    paintTexture_ = p.Uniform("uPaintTexture");
    paint_ = p.Uniform("uPaint");
    // For an array, the bare name stands for its first element, and the spans in Begin fill it
    // from there.
    pointLight_ = p.Uniform("uPointLight");
    pointColor_ = p.Uniform("uPointColor");
    contact_ = p.Uniform("uContact");
    contactStrength_ = p.Uniform("uContactStrength");
    return true;
}

void LitShader::Begin(const Frame& f) const {
    program_.Use();
    ShaderProgram::Set(viewProjection_, f.viewProjection);
    ShaderProgram::Set(cameraPosition_, f.cameraPosition);
    // Must be of unit length and point from the surface to the light: the shader takes dot
    // products with it without normalizing.
    ShaderProgram::Set(towardsLight_, f.towardsLight);
    // This and the ambient, fog and lamp colours must already be linear; the shader decodes only
    // the surface colour.
    ShaderProgram::Set(lightColor_, f.lightColor);
    ShaderProgram::Set(ambientSky_, f.ambientSky);
    ShaderProgram::Set(ambientGround_, f.ambientGround);
    ShaderProgram::Set(fogColor_, f.fogColor);
    ShaderProgram::Set(fogDensity_, f.fogDensity);
    ShaderProgram::Set(shadows_, f.shadows ? 1 : 0);
    ShaderProgram::Set(lightViewProjection_, f.lightViewProjection);
    // Samplers take texture unit numbers, not texture names. The shadow map needs a unit of its
    // own, as GL refuses to draw when samplers of different types share one.
    ShaderProgram::Set(shadowMap_, f.shadowTextureUnit);
    ShaderProgram::Set(baseTexture_, f.baseTextureUnit);
    ShaderProgram::Set(paintTexture_, f.paintTextureUnit);
    // Clears what the last SetPaint left, so painting is off until asked for again.
    ShaderProgram::Set(paint_, 0);
    // One texel as a share of the map's width. It spaces the soft-edge taps and also sets the
    // depth bias, from one texel facing the light to three edge-on.
    ShaderProgram::Set(shadowTexel_, f.shadowTexel);
    // Every entry is set: the unused ones light and shade nothing.
    const int points = std::clamp(f.pointLights, 0, kMaxPointLights);
    // Zeroed positions alone would not switch a lamp off: w = 0 means a fade of 1 at any distance.
    // The zeroed colours do that.
    const auto lamps = Reaches(f.pointLight, points);
    const auto lampColors = FirstOf(f.pointColor, points);
    ShaderProgram::Set(pointLight_, std::span<const glm::vec4>(lamps));
    ShaderProgram::Set(pointColor_, std::span<const glm::vec3>(lampColors));
    // Entries past the limit are dropped, so the caller puts those that matter most first. One
    // count serves both arrays, keeping each strength with its position.
    const int used = std::clamp(f.contactShadows, 0, kMaxContactShadows);
    const auto contacts = Reaches(f.contact, used);
    const auto strengths = FirstOf(f.contactStrength, used);
    ShaderProgram::Set(contact_, std::span<const glm::vec4>(contacts));
    ShaderProgram::Set(contactStrength_, std::span<const float>(strengths));
}

void LitShader::SetModel(const glm::mat4& model) const {
    ShaderProgram::Set(model_, model);
    // The inverse transpose keeps normals perpendicular under uneven scale. Stretched by 2 along
    // x, the normal (1, 1, 0) becomes (0.5, 1, 0), still at right angles to the surface direction
    // (1, -1, 0), now (2, -1, 0). The model must be invertible, so no axis may be scaled to zero.
    ShaderProgram::Set(normalMatrix_, glm::transpose(glm::inverse(glm::mat3(model))));
}

// Stays in force for later draws until changed or until the next Begin. When on, the paint texture
// has to be bound to the unit given in the frame.
void LitShader::SetPaint(bool on) const { ShaderProgram::Set(paint_, on ? 1 : 0); }

// `color` is sRGB and multiplies the texel before decoding; its alpha, times the texel's, goes out
// unchanged by light or fog. `emission` scales the surface colour, so a black surface does not
// glow.
void LitShader::SetSurface(const glm::vec4& color, float specular, float emission) const {
    ShaderProgram::Set(color_, color);
    ShaderProgram::Set(specular_, specular);
    ShaderProgram::Set(emission_, emission);
}

}  // namespace engine
