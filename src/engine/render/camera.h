#pragma once
// The eye the world is drawn from: field of view, clip planes, how the picture is
// cleared, and conversions between the world and window pixels. Virtual cameras move
// the main camera's transform and field of view.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/data/type_description.h"

namespace engine {

enum class CameraClear { Sky = 0, Color = 1, DepthOnly = 2 };

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    glm::vec3 At(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    ~Camera() override;
    static void Describe(
        Describer<Camera>& d);  // fields: fieldOfView, near, far, clearColor, clear, depth, cullingMask

    // The enabled camera of an object tagged "MainCamera", else the enabled camera drawn
    // first (lowest depth); nullptr when none is enabled.
    static Camera* Main();
    // Enabled cameras in drawing order (depth, then the order they were enabled).
    static std::vector<Camera*> AllEnabled();

    float FieldOfView() const { return m_fieldOfView; }              // vertical, degrees
    void SetFieldOfView(float degrees) { m_fieldOfView = degrees; }  // clamped to 1..179 when drawing
    // Clip distances in world units; the far plane is kept beyond the near one.
    float NearClip() const { return m_near; }
    float FarClip() const { return m_far; }
    void SetClipPlanes(float nearClip, float farClip);
    // How the picture starts: the sky, a flat colour, or what earlier cameras drew.
    const Color& ClearColor() const { return m_clearColor; }
    void SetClearColor(const Color& color) { m_clearColor = color; }
    CameraClear Clear() const { return m_clear; }
    void SetClear(CameraClear clear) { m_clear = clear; }
    int Depth() const { return m_depth; }  // cameras draw in increasing depth
    // Bit n set: objects on physics layer n are drawn by this camera.
    std::uint32_t CullingMask() const { return m_cullingMask; }
    void SetCullingMask(std::uint32_t mask) { m_cullingMask = mask; }
    // Whether objects on `layer` are drawn by this camera.
    bool Sees(int layer) const { return layer >= 0 && layer < 32 && (m_cullingMask >> layer) & 1u; }

    // Left-handed view and projection (GL clip space); aspect = width / height.
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;
    glm::mat4 ViewProjection(float aspect) const { return ProjectionMatrix(aspect) * ViewMatrix(); }

    // Window pixels (Screen size) with (0,0) top-left and y down; z = distance in front
    // of the camera along its forward axis (negative behind it).
    glm::vec3 WorldToScreen(const glm::vec3& world) const;
    // The ray from the camera through a window pixel (top-left origin, y down).
    Ray ScreenToWorldRay(const glm::vec2& screen) const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    float m_fieldOfView = 60.0f;
    float m_near = 0.3f;
    float m_far = 1000.0f;
    Color m_clearColor{0.55f, 0.7f, 0.85f, 1.0f};
    CameraClear m_clear = CameraClear::Sky;
    int m_depth = 0;
    std::uint32_t m_cullingMask = 0xFFFFFFFFu;
    std::uint64_t m_enabledOrder = 0;
};

}  // namespace engine
