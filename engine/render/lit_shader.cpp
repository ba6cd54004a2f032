#include "engine/render/lit_shader.h"

#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "engine/render/mesh_buffers.h"

namespace engine {
namespace {

// Attribute locations are fixed in the source to match MeshBuffers.
static_assert(MeshBuffers::kPositionAttribute == 0 && MeshBuffers::kNormalAttribute == 1 &&
              MeshBuffers::kUvAttribute == 2);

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

constexpr const char* kFragmentSource = R"(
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
out vec4 fragColor;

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
    float highlight = uSpecular * pow(max(dot(n, halfway), 0.0), 40.0) * light;
    // Untextured surfaces sample a white texel, so there is one path for both.
    vec4 base = uColor * texture(uBaseTexture, vUv);
    // Paint is premultiplied: its alpha says how much of the colour below it covers.
    if (uPaint != 0) {
        vec4 paint = texture(uPaintTexture, vUv);
        base.rgb = base.rgb * (1.0 - paint.a) + paint.rgb;
    }
    vec3 color = base.rgb * (ambient + uLightColor * diffuse * light + uEmission) + uLightColor * highlight;
    float fog = 1.0 - exp(-uFogDensity * length(uCameraPosition - vWorldPosition));
    fragColor = vec4(mix(color, uFogColor, fog), base.a);
}
)";

}  // namespace

bool LitShader::Build(std::string& error) {
    program_ = ShaderProgram::Build(kVertexSource, kFragmentSource, error);
    if (!program_) return false;
    const ShaderProgram& p = program_;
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
    return true;
}

void LitShader::Begin(const Frame& f) const {
    program_.Use();
    ShaderProgram::Set(viewProjection_, f.viewProjection);
    ShaderProgram::Set(cameraPosition_, f.cameraPosition);
    ShaderProgram::Set(towardsLight_, f.towardsLight);
    ShaderProgram::Set(lightColor_, f.lightColor);
    ShaderProgram::Set(ambientSky_, f.ambientSky);
    ShaderProgram::Set(ambientGround_, f.ambientGround);
    ShaderProgram::Set(fogColor_, f.fogColor);
    ShaderProgram::Set(fogDensity_, f.fogDensity);
    ShaderProgram::Set(shadows_, f.shadows ? 1 : 0);
    ShaderProgram::Set(lightViewProjection_, f.lightViewProjection);
    ShaderProgram::Set(shadowMap_, f.shadowTextureUnit);
    ShaderProgram::Set(baseTexture_, f.baseTextureUnit);
    ShaderProgram::Set(paintTexture_, f.paintTextureUnit);
    ShaderProgram::Set(paint_, 0);
    ShaderProgram::Set(shadowTexel_, f.shadowTexel);
}

void LitShader::SetModel(const glm::mat4& model) const {
    ShaderProgram::Set(model_, model);
    ShaderProgram::Set(normalMatrix_, glm::transpose(glm::inverse(glm::mat3(model))));
}

void LitShader::SetPaint(bool on) const { ShaderProgram::Set(paint_, on ? 1 : 0); }

void LitShader::SetSurface(const glm::vec4& color, float specular, float emission) const {
    ShaderProgram::Set(color_, color);
    ShaderProgram::Set(specular_, specular);
    ShaderProgram::Set(emission_, emission);
}

}  // namespace engine
