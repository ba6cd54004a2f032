#pragma once
// Draws a scene: every active, enabled MeshRenderer with a mesh that the camera can see, from
// a camera, lit by the scene's first DirectionalLight (with its shadows), its first Environment
// (ambient and fog), the PointLights nearest the camera that reach its view and the
// ContactShadows likewise (see scene_lights.h), then the queued debug shapes. Colours are
// authored in sRGB and lit in linear (see lit_shader.h). Objects that have stayed put a while have
// their shadows kept in a cached picture, drawn again only when it would change (moving ones are
// drawn over a copy of it each frame), and their opaque parts drawn merged, one draw per material
// (see StaticBatches). Sub-meshes with a material are drawn in its colour times its texture;
// textures go to the GPU once and then only the part written since (see Texture).
//
// GL objects (the shaders, the shadow map, one set of buffers per mesh and texture drawn) are
// created on the first Render, never before, so a Renderer may be built before the window exists.
// They belong to the GL context current at that first Render. If a later Render finds another
// context current, the old objects are forgotten (that context took them along) and made
// again. The destructor deletes them only when their context is still current.
//
// Main thread only, with a GL 3.3 core context current for Render and ReleaseGpuResources.

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

#include "engine/render/gl_debug_draw.h"

namespace engine {

class Camera;
class Scene;
class Texture;

class Renderer {
public:
    /// Look of the world around the objects; may be changed between frames.
    struct Settings {
        /// The sky behind everything; sRGB, like every colour here.
        glm::vec3 clearColor{0.62f, 0.74f, 0.86f};
        /// Ambient and fog when the scene has no Environment (which then replaces them).
        glm::vec3 ambientSky{0.42f, 0.46f, 0.54f};
        glm::vec3 ambientGround{0.24f, 0.22f, 0.20f};
        /// Fog towards clearColor per world unit of distance; 0 for none.
        float fogDensity = 0.006f;
        /// Light used when the scene has no DirectionalLight: straight down, white.
        glm::vec3 defaultLightDirection{0.0f, -1.0f, 0.0f};
        /// Half the edge of the square around the camera's view that gets shadows, world units.
        float shadowRadius = 14.0f;
        /// Renders in a row an object must stay put (same placement, same mesh) before its
        /// shadow joins the cached picture that is not drawn every frame.
        int stillRenders = 10;
    };

    /// What the last Render did, for tests and the overlay.
    struct Stats {
        int objectsDrawn = 0;
        int objectsCulled = 0;  ///< on the camera's layers but outside its view
        int drawCalls = 0;      ///< shadow draws included
        int shadowDrawCalls = 0;
        /// Of shadowDrawCalls, those that drew the still casters' cached picture again.
        int cachedShadowDrawCalls = 0;
        int shadowMapSize = 0;  ///< edge in texels of the map the screen was drawn with
        /// Of drawCalls, those that drew several still objects' parts of one look at once.
        int mergedDrawCalls = 0;
        std::uint64_t batchRebuilds = 0;  ///< of the merged draws, since the GL objects were made
        int debugShapes = 0;
        std::size_t meshesOnGpu = 0;
        std::uint64_t meshUploads = 0;  ///< since the GL objects were made
        std::size_t texturesOnGpu = 0;
        std::uint64_t textureUploads = 0;  ///< whole or in part, since the GL objects were made
        std::uint64_t texelsUploaded = 0;  ///< since the GL objects were made
    };

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    Settings settings;

    /// Draws every camera that draws into a picture of its own, then clears the viewport of
    /// `viewportSize` pixels (from the bottom-left corner of the bound framebuffer) to the sky
    /// and draws the scene from Camera::FindMain. Returns false, drawing
    /// only the sky, when the scene has no camera or the shaders failed to build (error()).
    bool Render(const Scene& scene, const glm::ivec2& viewportSize);
    /// The same from a given camera, which learns the size it was drawn at (pixelSize).
    bool Render(const Scene& scene, Camera& camera, const glm::ivec2& viewportSize);

    /// The GL name of the picture that `camera` (one with a textureSize) was drawn into in this
    /// frame's Render, for showing it in the interface; 0 when it was not drawn. Its rows run
    /// bottom to top, as GL pictures do.
    unsigned int CameraTextureId(const Camera& camera) const;

    /// The GL name of `texture`'s GPU copy, sent up now if it is new or changed, for drawing it
    /// outside the world in this frame (a sprite in the GUI). The copy is kept while it is asked
    /// for (or drawn) every frame, like the textures of the world. 0 when the GL objects cannot
    /// be made.
    unsigned int TextureId(Texture& texture);

    /// Shapes to draw over the world in the next Render.
    GlDebugDraw& debugDraw() { return debugDraw_; }

    const Stats& stats() const { return stats_; }
    /// Why the GL objects could not be made; empty while all is well.
    const std::string& error() const { return error_; }

    /// Deletes every GL object now (its context must be current); the next Render makes them
    /// again.
    void ReleaseGpuResources();

private:
    struct Gpu;
    bool EnsureGpu();
    // Draws each active camera with a textureSize, found by this frame's walk, into its own
    // picture, first.
    void DrawCameraTextures();
    // Clears the bound framebuffer's viewport and draws this frame's items on `camera`'s layers
    // from it.
    // `screen`: keep the still casters' shadows in the cached picture and draw still objects
    // merged (the screen's view; picture cameras draw every object and caster on its own and
    // leave both alone).
    void DrawView(Camera& camera, const glm::ivec2& viewportSize, const glm::vec4& clearColor,
                  bool screen);
    // Clears the viewport to the sky and drops the queued debug shapes: nothing to draw.
    void SkyOnly(const glm::ivec2& viewportSize);

    std::unique_ptr<Gpu> gpu_;
    void* context_ = nullptr;  // the GL context gpu_ belongs to
    GlDebugDraw debugDraw_;
    Stats stats_;
    std::string error_;
};

}  // namespace engine
