/*
 * Cameras put themselves in a shared list when enabled, and both the drawing order and the main
 * camera are worked out from it on every call, so a changed depth counts at the next query. The
 * list holds plain pointers and owns nothing, which is why disabling and destruction both remove
 * the entry. Matrices are likewise rebuilt per call from the transform and fields, and the two
 * pixel conversions share them through ViewProjection.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/screen.h"

namespace engine {
namespace {

std::vector<Camera*>& EnabledCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

// Only ever grows, so a camera enabled again moves behind others of equal depth.
std::uint64_t s_nextOrder = 0;

}  // namespace

void Camera::Describe(Describer<Camera>& d) {
    d.Field("fieldOfView", &Camera::m_fieldOfView)
        .Field("near", &Camera::m_near)
        .Field("far", &Camera::m_far)
        .Field("clearColor", &Camera::m_clearColor)
        .Field("clear", &Camera::m_clear)
        .Field("depth", &Camera::m_depth)
        .Field("cullingMask", &Camera::m_cullingMask);
}

Camera::~Camera() {
    std::erase(EnabledCameras(), this);
}

void Camera::OnEnabled() {
    m_enabledOrder = s_nextOrder++;
    EnabledCameras().push_back(this);
}

void Camera::OnDisabled() {
    std::erase(EnabledCameras(), this);
}

// Sorts a copy, so callers can enable or disable cameras while looping over the result.
std::vector<Camera*> Camera::AllEnabled() {
    std::vector<Camera*> cameras = EnabledCameras();
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        return a->m_depth != b->m_depth ? a->m_depth < b->m_depth : a->m_enabledOrder < b->m_enabledOrder;
    });
    return cameras;
}

Camera* Camera::Main() {
    const std::vector<Camera*> cameras = AllEnabled();
    for (Camera* camera : cameras) {
        if (camera->Object().CompareTag("MainCamera")) return camera;
    }
    return cameras.empty() ? nullptr : cameras.front();
}

void Camera::SetClipPlanes(float nearClip, float farClip) {
    m_near = nearClip;
    m_far = farClip;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    const glm::vec3 eye = t.Position();
    return glm::lookAtLH(eye, eye + t.Forward(), t.Up());
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    // Only the matrix sees these limits; the stored planes stay as set. Near 0.3 with far 0.1
    // draws with far 0.3003, avoiding a zero or negative depth range.
    const float nearClip = std::max(m_near, 1e-4f);
    const float farClip = std::max(m_far, nearClip * 1.001f);
    return glm::perspectiveLH_NO(glm::radians(std::clamp(m_fieldOfView, 1.0f, 179.0f)), aspect, nearClip,
                                 farClip);
}

glm::vec3 Camera::WorldToScreen(const glm::vec3& world) const {
    const glm::vec4 clip = ViewProjection(Screen::Aspect()) * glm::vec4(world, 1.0f);
    const float depth = glm::dot(world - GetTransform().Position(), GetTransform().Forward());
    // A point level with the eye has w near zero and no pixel, so the division is skipped.
    if (std::abs(clip.w) < 1e-12f) return {0.0f, 0.0f, depth};
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    // Flips y: in an 800x600 window, ndc (0.5, 0.5) gives pixel (600, 150). Behind the camera the
    // negative w mirrors x and y, so check the sign of z first.
    return {(ndc.x * 0.5f + 0.5f) * w, (0.5f - ndc.y * 0.5f) * h, depth};
}

Ray Camera::ScreenToWorldRay(const glm::vec2& screen) const {
    const float w = static_cast<float>(std::max(Screen::Width(), 1));
    const float h = static_cast<float>(std::max(Screen::Height(), 1));
    const glm::vec2 ndc(screen.x / w * 2.0f - 1.0f, 1.0f - screen.y / h * 2.0f);
    const glm::mat4 inverse = glm::inverse(ViewProjection(Screen::Aspect()));
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    // The origin lies on the near plane, not at the eye, so distances along the ray start there.
    return {glm::vec3(nearPoint), glm::normalize(glm::vec3(farPoint - nearPoint))};
}

}  // namespace engine
