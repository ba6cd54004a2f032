#include "engine/render/renderer.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <bit>
#include <cstdint>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec4.hpp>
#include <unordered_map>
#include <vector>

#include "engine/core/fnv1a.h"
#include "engine/mesh/mesh_filter.h"
#include "engine/render/camera.h"
#include "engine/render/clip_volume.h"
#include "engine/render/contact_shadow.h"
#include "engine/render/directional_light.h"
#include "engine/render/environment.h"
#include "engine/render/gpu_mesh_cache.h"
#include "engine/render/gpu_texture_cache.h"
#include "engine/render/lit_shader.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/point_light.h"
#include "engine/render/scene_lights.h"
#include "engine/render/shadow_map.h"
#include "engine/render/static_batches.h"
#include "engine/render/still_tracker.h"
#include "engine/scene/scene_walk.h"

namespace engine {
namespace {

constexpr int kShadowTextureUnit = 1;  // unit 0 stays the GUI's
constexpr int kBaseTextureUnit = 2;
constexpr int kPaintTextureUnit = 3;

struct DrawItem {
    const MeshRenderer* renderer;
    const MeshBuffers* buffers;  // valid until the cache's EndFrame
    glm::mat4 model;
    int layer;
    const Mesh* mesh;
    std::uint64_t meshId, meshVersion;
    bool still = false;      // unchanged for Settings::stillRenders renders
    glm::mat4 stillModel{};  // where a still item's cached shadow is drawn
};

void HashMatrix(Fnv1a& hash, const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) hash.Float(m[c][r]);
}

// What one walk of the scene finds, once per frame for every view: what to draw on any layer
// (uploading changed meshes on the way), the first light and environment, the lamps and contact
// shadows, and the cameras that draw into pictures of their own. Components are looked at in
// place, without GetComponents' lists.
struct FrameContents {
    std::vector<DrawItem> items;  // kept between frames for their storage
    std::vector<Camera*> pictureCameras;
    const DirectionalLight* light = nullptr;
    const Environment* environment = nullptr;
    std::vector<PointLightSample> lamps;
    std::vector<ContactShadowSample> contactShadows;
};

void CollectFrame(const Scene& scene, GpuMeshCache& meshes, FrameContents& frame) {
    frame.items.clear();
    frame.pictureCameras.clear();
    frame.light = nullptr;
    frame.environment = nullptr;
    frame.lamps.clear();
    frame.contactShadows.clear();
    ForEachActiveObject(scene, [&](GameObject& object) {
        const MeshFilter* filter = object.GetComponent<MeshFilter>();
        const Mesh* mesh = filter ? filter->drawnMesh().get() : nullptr;
        if (mesh && mesh->triangles().empty()) mesh = nullptr;
        const MeshBuffers* buffers = nullptr;
        for (const auto& component : object.components()) {
            if (!frame.light)
                if (const auto* l = dynamic_cast<const DirectionalLight*>(component.get());
                    l && l->isActiveAndEnabled())
                    frame.light = l;
            if (!frame.environment)
                if (const auto* e = dynamic_cast<const Environment*>(component.get());
                    e && e->isActiveAndEnabled())
                    frame.environment = e;
            if (const auto* p = dynamic_cast<const PointLight*>(component.get()))
                if (auto lamp = SamplePointLight(*p, object.transform().position()))
                    frame.lamps.push_back(*lamp);
            if (const auto* c = dynamic_cast<const ContactShadow*>(component.get()))
                if (auto shadow = SampleContactShadow(*c, object.transform().position()))
                    frame.contactShadows.push_back(*shadow);
            if (auto* camera = dynamic_cast<Camera*>(component.get());
                camera && camera->isActiveAndEnabled() && camera->rendersToTexture())
                frame.pictureCameras.push_back(camera);
            if (!mesh) continue;
            const auto* r = dynamic_cast<const MeshRenderer*>(component.get());
            if (!r || !r->isActiveAndEnabled()) continue;
            if (!buffers) buffers = &meshes.Acquire(*mesh);
            frame.items.push_back({r, buffers, object.transform().localToWorldMatrix(),
                                   object.layer(), mesh, mesh->GetInstanceID(), mesh->version()});
        }
    });
}

// The texels (x0, y0, x1, y1) of a `size` shadow map that `buffers`' box, taken to the map's
// clip space by `toClip`, may cover, a texel's margin included for the filtering.
glm::ivec4 TexelsCovered(const glm::mat4& toClip, const MeshBuffers& buffers, int size) {
    const glm::vec3& lo = buffers.boundsMin();
    const glm::vec3& hi = buffers.boundsMax();
    glm::vec2 min(1.0f), max(-1.0f);
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 c =
            toClip * glm::vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.0f);
        const glm::vec2 p = glm::vec2(c) / c.w;  // an orthographic map: w is 1
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    const float half = 0.5f * static_cast<float>(size);
    const glm::ivec2 first = glm::ivec2(glm::floor((min + 1.0f) * half)) - 1;
    const glm::ivec2 last = glm::ivec2(glm::ceil((max + 1.0f) * half)) + 1;
    return {glm::clamp(first, 0, size), glm::clamp(last, 0, size)};
}

glm::ivec4 Union(const glm::ivec4& a, const glm::ivec4& b) {
    return {glm::min(a.x, b.x), glm::min(a.y, b.y), glm::max(a.z, b.z), glm::max(a.w, b.w)};
}

// A picture a camera draws into: a framebuffer with a colour texture and a depth buffer.
struct CameraTarget {
    GLuint framebuffer = 0, color = 0, depth = 0;
    glm::ivec2 size{0, 0};
    // Cleared when DrawCameraTextures starts and set when the camera draws; a target still
    // unmarked at the end is released.
    bool usedThisFrame = false;

    // Makes a texture, a depth buffer and a framebuffer of `pixels` size, and leaves the
    // framebuffer bound. Existing objects must be deleted first, or their names are overwritten.
    // On false the objects made so far are still held, so the caller has to call Delete.
    bool Create(const glm::ivec2& pixels) {
        size = pixels;
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        // The texture has one level only. GL's default minifying filter expects mipmaps and would
        // make the texture incomplete, so this has to be set.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    // Also fine on a new target, since GL ignores the name 0. `size` is kept, so Create or erasing
    // the entry must follow; otherwise the size check would take the empty target for a ready one.
    void Delete() {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &depth);
        glDeleteTextures(1, &color);
        framebuffer = color = depth = 0;
    }
};

}  // namespace

struct Renderer::Gpu {
    LitShader lit;
    ShadowMap shadows;
    GpuMeshCache meshes;
    GpuTextureCache textures;
    StillTracker still;
    StaticBatches batches;
    std::vector<StaticBatches::Part> batchParts;
    FrameContents frame;
    std::vector<DrawItem> viewItems;                           // the frame's items one view draws
    std::vector<const DrawItem*> stillCasters, movingCasters;  // one view's, in the light
    std::uint64_t cachedShadowKey = 0;  // what the cached shadow picture shows
    bool cachedShadowValid = false;
    // Texels (x0, y0, x1, y1) where the frame's shadow picture may differ from the cached one.
    glm::ivec4 frameShadowDiffers{0, 0, 0, 0};
    // The camera pointer is only a key here and is not followed, so an entry may outlive its
    // camera until the next clean-up.
    std::unordered_map<const Camera*, CameraTarget> targets;

    void Abandon() {
        lit.Abandon();
        shadows.Abandon();
        meshes.Abandon();
        textures.Abandon();
        batches.Clear(/*abandon=*/true);
        targets.clear();  // their context took them along
    }
    ~Gpu() {
        for (auto& [camera, target] : targets) target.Delete();
    }
};

Renderer::Renderer() = default;

Renderer::~Renderer() {
    if (gpu_ && SDL_GL_GetCurrentContext() != context_) gpu_->Abandon();
}

// Call with the context that made the objects current, because the reset runs their GL deletes. A
// later EnsureGpu builds them anew.
void Renderer::ReleaseGpuResources() {
    gpu_.reset();
    context_ = nullptr;
}

bool Renderer::EnsureGpu() {
    void* current = SDL_GL_GetCurrentContext();
    if (gpu_ && current != context_) {
        gpu_->Abandon();
        gpu_.reset();
    }
    if (gpu_) return true;
    if (!error_.empty()) return false;  // no use building what failed once
    auto gpu = std::make_unique<Gpu>();
    if (!gpu->lit.Build(error_) || !gpu->shadows.Create(error_) ||
        !gpu->shadows.Resize(ShadowMap::kMinSize, error_)) {
        if (error_.empty()) error_ = "cannot build the renderer's GL objects";
        return false;
    }
    gpu_ = std::move(gpu);
    context_ = current;
    return true;
}

// Gives the GL name for use outside the renderer, or 0 when the GL objects cannot be made. Any
// binding done on the way falls on the base texture unit rather than on unit 0, which is active
// again on return.
unsigned int Renderer::TextureId(Texture& texture) {
    if (!EnsureGpu()) return 0;
    glActiveTexture(GL_TEXTURE0 + kBaseTextureUnit);
    const unsigned int id = gpu_->textures.Acquire(texture);
    glActiveTexture(GL_TEXTURE0);
    return id;
}

void Renderer::DrawView(Camera& camera, const glm::ivec2& viewportSize, const glm::vec4& clearColor,
                        bool screen) {
    camera.SetPixelSize(viewportSize);
    glViewport(0, 0, viewportSize.x, viewportSize.y);
    glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Gpu& gpu = *gpu_;
    const DirectionalLight* light = gpu.frame.light;

    LitShader::Frame frame;
    const float aspect = static_cast<float>(viewportSize.x) / static_cast<float>(viewportSize.y);
    frame.viewProjection = camera.projectionMatrix(aspect) * camera.viewMatrix();
    // What the camera cannot see is not drawn; it may still cast a shadow into view.
    gpu.viewItems.clear();
    int culled = 0;
    for (const DrawItem& item : gpu.frame.items) {
        if (!camera.Draws(item.layer)) continue;
        if (OutsideClipVolume(frame.viewProjection * item.model, item.buffers->boundsMin(),
                              item.buffers->boundsMax()))
            ++culled;
        else
            gpu.viewItems.push_back(item);
    }
    const std::vector<DrawItem>& items = gpu.viewItems;
    stats_.objectsDrawn = static_cast<int>(items.size());
    stats_.objectsCulled = culled;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);  // dents can turn faces inside out; the shader lights both sides
    glDisable(GL_BLEND);

    frame.cameraPosition = camera.transform().position();
    // Colours as typed are sRGB; the shader lights in linear.
    const Environment* environment = gpu.frame.environment;
    frame.ambientSky = SafeLinearColor(environment ? environment->ambientSky : settings.ambientSky);
    frame.ambientGround =
        SafeLinearColor(environment ? environment->ambientGround : settings.ambientGround);
    frame.fogColor = SafeLinearColor(settings.clearColor);
    frame.fogDensity = SafeAmount(environment ? environment->fogDensity : settings.fogDensity);
    PickViewLights(gpu.frame.lamps, gpu.frame.contactShadows, frame);
    frame.shadowTextureUnit = kShadowTextureUnit;
    frame.baseTextureUnit = kBaseTextureUnit;
    frame.paintTextureUnit = kPaintTextureUnit;

    const glm::vec3 lightDirection =
        glm::normalize(light ? light->transform().forward() : settings.defaultLightDirection);
    frame.towardsLight = -lightDirection;
    frame.lightColor =
        light ? SafeLinearColor(light->color) * SafeAmount(light->intensity) : glm::vec3(1.0f);

    ShadowMap::Layer sampled = ShadowMap::Layer::Frame;
    if (light && light->shadows) {
        const int size = gpu.shadows.size();
        const glm::vec3 focus =
            camera.transform().position() + camera.transform().forward() * settings.shadowRadius;
        const glm::mat4 lightViewProjection =
            ShadowMap::FitLight(lightDirection, focus, settings.shadowRadius, size);
        frame.lightViewProjection = lightViewProjection;
        frame.shadowTexel = 1.0f / static_cast<float>(size);
        frame.shadows = true;
        stats_.shadowMapSize = size;
        // Casters outside the light's box cannot shade anything in the map.
        gpu.stillCasters.clear();
        gpu.movingCasters.clear();
        for (const DrawItem& item : gpu.frame.items) {
            if (!camera.Draws(item.layer) || !item.renderer->castShadows) continue;
            if (OutsideClipVolume(lightViewProjection * item.model, item.buffers->boundsMin(),
                                  item.buffers->boundsMax()))
                continue;
            (screen && item.still ? gpu.stillCasters : gpu.movingCasters).push_back(&item);
        }
        int drawn = 0;
        const auto drawCasters = [&](const std::vector<const DrawItem*>& casters, bool cached) {
            for (const DrawItem* item : casters) {
                const MeshBuffers& buffers = *item->buffers;
                gpu.shadows.SetModel(cached ? item->stillModel : item->model);
                for (int s = 0; s < buffers.subMeshCount(); ++s) {
                    // See-through parts let the light by.
                    if (item->renderer->SurfaceColorOf(s).a < 1.0f) continue;
                    buffers.Draw(s);
                    ++drawn;
                }
            }
        };
        if (screen) {
            // The still casters' picture is drawn again only when what it shows would change:
            // the fit (it moves in whole cells), the map's size, or the set of still casters
            // (one that moves leaves it, so its old place is drawn away at once).
            // What the cached shadow picture shows.
            Fnv1a key;
            HashMatrix(key, lightViewProjection);
            key.Word(static_cast<std::uint64_t>(size));
            for (const DrawItem* item : gpu.stillCasters) {
                key.Word(reinterpret_cast<std::uintptr_t>(item->renderer));
                key.Word(item->meshId);
                key.Word(item->meshVersion);
                HashMatrix(key, item->stillModel);
                std::uint64_t seeThrough = 0;
                for (int s = 0; s < item->buffers->subMeshCount() && s < 64; ++s)
                    if (item->renderer->SurfaceColorOf(s).a < 1.0f) seeThrough |= 1ull << s;
                key.Word(seeThrough);
            }
            if (!gpu.cachedShadowValid || key.value() != gpu.cachedShadowKey) {
                gpu.shadows.BeginCasters(ShadowMap::Layer::Cached, lightViewProjection);
                drawCasters(gpu.stillCasters, true);
                gpu.shadows.EndCasters();
                stats_.cachedShadowDrawCalls += drawn;
                gpu.cachedShadowKey = key.value();
                gpu.cachedShadowValid = true;
                gpu.frameShadowDiffers = {0, 0, size, size};
            }
            if (gpu.movingCasters.empty()) {
                sampled = ShadowMap::Layer::Cached;
            } else {
                // The frame's picture differs from the cached one only where last frame's
                // moving casters were: that part alone is copied back before this frame's.
                glm::ivec4 moved{size, size, 0, 0};
                for (const DrawItem* item : gpu.movingCasters)
                    moved = Union(moved, TexelsCovered(lightViewProjection * item->model,
                                                       *item->buffers, size));
                gpu.shadows.BeginOverCached(lightViewProjection, gpu.frameShadowDiffers);
                drawCasters(gpu.movingCasters, false);
                gpu.shadows.EndCasters();
                gpu.frameShadowDiffers = moved;
            }
        } else {
            gpu.shadows.BeginCasters(ShadowMap::Layer::Frame, lightViewProjection);
            drawCasters(gpu.movingCasters, false);
            gpu.shadows.EndCasters();
            gpu.frameShadowDiffers = {0, 0, size, size};
        }
        stats_.shadowDrawCalls += drawn;
        stats_.drawCalls += drawn;
    }
    gpu.shadows.BindTexture(sampled, kShadowTextureUnit);

    if (screen) {
        // Objects at rest on the camera's layers, without paint, drawn merged by look.
        gpu.batchParts.clear();
        for (const DrawItem& item : gpu.frame.items)
            if (item.still && camera.Draws(item.layer) && StaticBatches::Mergeable(*item.renderer))
                gpu.batchParts.push_back({item.renderer, item.mesh, item.stillModel});
        gpu.batches.Rebuild(gpu.batchParts, StaticBatches::Fingerprint(gpu.batchParts));
        stats_.batchRebuilds = gpu.batches.rebuilds();
    }
    gpu.lit.Begin(frame);
    gpu.textures.Bind(nullptr, kPaintTextureUnit);  // a valid texture even when paint is off
    bool paintBound = false;
    // Opaque parts first; see-through ones after, over them, without hiding one another.
    for (int pass = 0; pass < 2; ++pass) {
        const bool blended = pass == 1;
        if (blended) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        if (!blended && screen) {
            gpu.lit.SetModel(glm::mat4(1.0f));  // batches are laid out in world space
            for (const auto& batch : gpu.batches.batches()) {
                if (OutsideClipVolume(frame.viewProjection, batch->buffers.boundsMin(),
                                      batch->buffers.boundsMax()))
                    continue;
                const Material* material = batch->material;
                gpu.textures.Bind(material ? material->baseColorTexture.get() : nullptr,
                                  kBaseTextureUnit);
                gpu.lit.SetSurface(material ? material->color : batch->color,
                                   material ? material->specular : batch->specular,
                                   material ? material->emission : 0.0f);
                batch->buffers.Draw(0);
                ++stats_.drawCalls;
                ++stats_.mergedDrawCalls;
            }
        }
        for (const DrawItem& item : items) {
            // A merged object's opaque parts were drawn with its batches.
            if (!blended && screen && gpu.batches.Merged(item.renderer)) continue;
            const MeshBuffers& buffers = *item.buffers;
            bool modelSet = false;
            for (int s = 0; s < buffers.subMeshCount(); ++s) {
                const MeshRenderer& r = *item.renderer;
                const Material* material = r.MaterialOf(s);
                const glm::vec4& color = material ? material->color : r.ColorOf(s);
                if ((color.a < 1.0f) != blended) continue;
                if (!modelSet) gpu.lit.SetModel(item.model);
                modelSet = true;
                gpu.textures.Bind(material ? material->baseColorTexture.get() : nullptr,
                                  kBaseTextureUnit);
                // Paint goes up (only its changed part) the first time it is bound in a frame.
                const bool painted = r.PaintedSubMesh(s);
                if (painted || paintBound) {
                    gpu.textures.Bind(painted ? r.paintOverlay.get() : nullptr, kPaintTextureUnit);
                    gpu.lit.SetPaint(painted);
                    paintBound = painted;
                }
                gpu.lit.SetSurface(color, material ? material->specular : r.specular,
                                   material ? material->emission : 0.0f);
                buffers.Draw(s);
                ++stats_.drawCalls;
            }
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

bool Renderer::Render(const Scene& scene, const glm::ivec2& viewportSize) {
    if (Camera* camera = Camera::FindMain(scene)) return Render(scene, *camera, viewportSize);
    stats_ = Stats{};
    SkyOnly(viewportSize);
    return false;
}

// Needs none of the renderer's GL objects, so it also serves when they could not be built. Queued
// debug shapes are dropped, or they would pile up over frames that never draw them.
void Renderer::SkyOnly(const glm::ivec2& viewportSize) {
    glViewport(0, 0, viewportSize.x, viewportSize.y);
    glClearColor(settings.clearColor.r, settings.clearColor.g, settings.clearColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    debugDraw_.Clear();
}

// 0 until the camera has drawn its first picture, and again once its target is released. A change
// of size makes a new texture, so ask again each frame rather than keeping the name.
unsigned int Renderer::CameraTextureId(const Camera& camera) const {
    if (!gpu_) return 0;
    const auto found = gpu_->targets.find(&camera);
    return found == gpu_->targets.end() ? 0 : found->second.color;
}

void Renderer::DrawCameraTextures() {
    Gpu& gpu = *gpu_;
    for (auto& [camera, target] : gpu.targets) target.usedThisFrame = false;
    GLint screen = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &screen);
    for (Camera* camera : gpu.frame.pictureCameras) {
        const glm::ivec2 pixels = camera->texturePixels();
        CameraTarget& target = gpu.targets[camera];
        if (target.size != pixels) {
            target.Delete();
            if (!target.Create(pixels)) {
                target.Delete();
                gpu.targets.erase(camera);
                continue;
            }
        }
        target.usedThisFrame = true;
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        DrawView(*camera, pixels, camera->backgroundColor, /*screen=*/false);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
    // A camera gone or switched off gives its picture back.
    for (auto it = gpu.targets.begin(); it != gpu.targets.end();) {
        if (it->second.usedThisFrame) {
            ++it;
            continue;
        }
        it->second.Delete();
        it = gpu.targets.erase(it);
    }
}

bool Renderer::Render(const Scene& scene, Camera& camera, const glm::ivec2& viewportSize) {
    stats_ = Stats{};
    camera.SetPixelSize(viewportSize);
    if (!EnsureGpu() || viewportSize.x <= 0 || viewportSize.y <= 0) {
        SkyOnly(viewportSize);
        return false;
    }
    Gpu& gpu = *gpu_;
    CollectFrame(scene, gpu.meshes, gpu.frame);
    for (DrawItem& item : gpu.frame.items)
        item.still = gpu.still.Observe(item.renderer, item.model, item.meshId, item.meshVersion,
                                       settings.stillRenders, item.stillModel);
    gpu.still.EndFrame();
    // About one shadow texel per pixel of the screen; picture cameras share the map.
    if (!gpu.shadows.Resize(ShadowMap::SizeFor(viewportSize), error_)) {
        SkyOnly(viewportSize);
        return false;
    }
    DrawCameraTextures();
    // Drawn last, so objectsDrawn is the screen's own count.
    DrawView(camera, viewportSize, glm::vec4(settings.clearColor, 1.0f), /*screen=*/true);
    stats_.debugShapes = static_cast<int>(debugDraw_.queuedCount());
    gpu.textures.Bind(nullptr, kBaseTextureUnit);  // debug shapes are flat colours
    gpu.lit.SetPaint(false);
    debugDraw_.Flush(gpu.lit, gpu.meshes);

    gpu.meshes.EndFrame();
    gpu.textures.EndFrame();
    stats_.meshesOnGpu = gpu.meshes.size();
    stats_.meshUploads = gpu.meshes.uploadCount();
    stats_.texturesOnGpu = gpu.textures.size();
    stats_.textureUploads = gpu.textures.uploadCount();
    stats_.texelsUploaded = gpu.textures.texelsUploaded();

    glActiveTexture(GL_TEXTURE0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    return true;
}

}  // namespace engine
