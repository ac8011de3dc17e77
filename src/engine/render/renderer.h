#pragma once
// Draws a world each frame through every enabled camera: opaque meshes and terrains
// lit by the sun with hemisphere ambient, blob shadows and fog, then the sky, then
// transparent meshes and particles sorted back to front.
// Responsible for: the per-frame uniforms of Lighting.glsl, culling by bounds and by
// camera layer mask, draw order, and the statistics of the last frame.
#include <cstdint>

#include "engine/core/world.h"
#include "engine/render/render_target.h"

namespace engine {

class Camera;

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int meshesDrawn = 0;
    int meshesCulled = 0;
    int particles = 0;
    double prepareSeconds = 0.0;  // spent gathering, culling and sorting, before any draw call
};

class Renderer {
public:
    // Adds a FrameStage::Render hook that draws `world` into the current context's window.
    static void Install(World& world);
    // Draws `world` into the current context's window now, as the render hook would.
    static void DrawToWindow(World& world);
    // Draws `world` at width × height into `target` (the window when null). Draws into the window
    // do nothing while the current context has window drawing off (GlContext::SetWindowDrawn).
    static void DrawWorld(World& world, int width, int height, RenderTarget* target = nullptr);
    // Draws what one camera sees, clearing as the camera asks; into the window only when drawn.
    static void DrawCamera(World& world, Camera& camera, int width, int height,
                           RenderTarget* target = nullptr);
    static const RenderStats& LastStats();  // counts of the last DrawWorld
};

}  // namespace engine
