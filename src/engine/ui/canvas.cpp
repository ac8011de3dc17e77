/*
 * Keeps a list of the enabled canvases and maps each one's reference resolution onto the window.
 * Changes that affect layout bump a version shared through UiRect; NeedsLayout compares it and the
 * window size with what MarkLaidOut last recorded, so an unchanged tree can be skipped.
 * ApplyLayout writes the resulting scale and position into the object's Transform. RootCanvases
 * filters and sorts the list for one world, leaving nested canvases to their outer one.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/data/enum_names.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_renderer.h"

namespace engine {

namespace {

// One list shared by all worlds, in the order of enabling; RootCanvases picks out the world it is
// asked for. The pointers are not owned, so the destructor has to remove its own.
std::vector<Canvas*>& EnabledCanvases() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

void Forget(Canvas* canvas) {
    auto& canvases = EnabledCanvases();
    canvases.erase(std::remove(canvases.begin(), canvases.end(), canvas), canvases.end());
}

// Climbs to the topmost ancestor and returns its place among the world's roots. A root that is not
// in the list gives the list's size, which sorts after the others.
std::size_t RootIndex(const World& world, const SceneObject& object) {
    const SceneObject* root = &object;
    while (root->Parent()) root = root->Parent();
    const auto& roots = world.Roots();
    return static_cast<std::size_t>(std::find(roots.begin(), roots.end(), root) - roots.begin());
}

}  // namespace

void FieldTraits<CanvasMatch>::Read(const nlohmann::json& j, CanvasMatch& out, ReadContext& ctx) {
    ReadEnumByName<CanvasMatch>(
        j, out, ctx,
        {{"Fit", CanvasMatch::Fit}, {"Width", CanvasMatch::Width}, {"Height", CanvasMatch::Height}});
}

void Canvas::Describe(Describer<Canvas>& d) {
    d.Field("referenceResolution", &Canvas::m_referenceResolution)
        .Field("match", &Canvas::m_match)
        .Field("sortOrder", &Canvas::m_sortOrder);
}

Canvas::Canvas() {
    UiRect::MarkLayoutChanged();
}

Canvas::~Canvas() {
    Forget(this);
    UiRect::MarkLayoutChanged();
}

void Canvas::OnEnabled() {
    // Removing first keeps a canvas from being listed twice, and moves one that is enabled again
    // to the back.
    Forget(this);
    EnabledCanvases().push_back(this);
    UiRect::MarkLayoutChanged();
}

void Canvas::OnDisabled() {
    Forget(this);
    UiRect::MarkLayoutChanged();
}

void Canvas::SetReferenceResolution(glm::vec2 resolution) {
    m_referenceResolution = resolution;
    UiRect::MarkLayoutChanged();
}

void Canvas::SetMatch(CanvasMatch match) {
    m_match = match;
    UiRect::MarkLayoutChanged();
}

bool Canvas::NeedsLayout() const {
    // The recorded size starts at (-1, -1), which matches no window, so a new canvas asks for
    // layout whatever the version is.
    return m_laidOutVersion != UiRect::LayoutVersion() ||
           m_laidOutScreen != glm::ivec2(Screen::Width(), Screen::Height());
}

void Canvas::MarkLaidOut() {
    // Records the version as it is now, so this belongs after the layout work: a change made later
    // raises the version and asks for another pass.
    m_laidOutVersion = UiRect::LayoutVersion();
    m_laidOutScreen = glm::ivec2(Screen::Width(), Screen::Height());
}

std::vector<Canvas*> Canvas::RootCanvases(const World& world) {
    std::vector<Canvas*> out;
    for (Canvas* canvas : EnabledCanvases()) {
        if (&canvas->GetWorld() != &world || canvas->IsDestroyPending()) continue;
        const SceneObject* parent = canvas->Object().Parent();
        // The search starts at the parent so that the canvas does not find itself.
        if (parent && parent->FindInParents<Canvas>()) continue;  // drawn with its outer canvas
        out.push_back(canvas);
    }
    std::vector<std::pair<std::size_t, Canvas*>> keyed;
    // Root positions are worked out once per canvas here, as finding one inside the comparison
    // would repeat the climb and search many times.
    for (Canvas* canvas : out) keyed.emplace_back(RootIndex(world, canvas->Object()), canvas);
    // Sort order decides first, then the root's position. Canvases equal in both, such as two
    // siblings under one root, keep their order in the enabled list because the sort is stable.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.second->SortOrder() != b.second->SortOrder())
            return a.second->SortOrder() < b.second->SortOrder();
        return a.first < b.first;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) out[i] = keyed[i].second;
    return out;
}

void Canvas::OnCreated() {
    // The rectangle has to exist before ApplyLayout, which reads its pivot.
    if (!Object().Get<UiRect>()) Object().Add<UiRect>();
    ApplyLayout();
}

float Canvas::ScaleFactor() const {
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    // Each side is raised to at least 1, so a zero or negative value from a data file cannot cause
    // a division by zero.
    const glm::vec2 reference = glm::max(m_referenceResolution, glm::vec2(1.0f));
    const float byWidth = width / reference.x;
    const float byHeight = height / reference.y;
    float scale = 1.0f;
    // On a 1920 × 1080 window with the default reference, byWidth is about 1.78 and byHeight
    // 0.5625. Fit takes 0.5625, and CanvasSize is then about 3413 × 1920 units.
    switch (m_match) {
        case CanvasMatch::Fit:
            scale = std::min(byWidth, byHeight);
            break;
        case CanvasMatch::Width:
            scale = byWidth;
            break;
        case CanvasMatch::Height:
            scale = byHeight;
            break;
    }
    // A minimised window has no size; keep the layout finite instead of dividing by zero.
    return scale > 0.0f ? scale : 1.0f;
}

glm::vec2 Canvas::CanvasSize() const {
    return glm::vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) /
           ScaleFactor();
}

void Canvas::ApplyLayout() {
    const UiRect* rect = Object().Get<UiRect>();
    const glm::vec2 pivot = rect ? rect->Pivot() : glm::vec2(0.5f);
    const glm::vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    Transform& transform = GetTransform();
    // The object's origin goes where the pivot falls on the window: pivot (0.5, 0.5) on 1080 ×
    // 1920 gives (540, 960). Position, rotation and scale are all overwritten, so values set on
    // this Transform elsewhere last until the next layout.
    const glm::vec2 position = pivot * screen;
    transform.SetLocalPosition({position.x, position.y, 0.0f});
    transform.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    const float scale = ScaleFactor();
    transform.SetLocalScale({scale, scale, 1.0f});
}

void Canvas::Draw(UiRenderer& renderer) {
    renderer.DrawCanvas(*this);
}

glm::vec2 Canvas::WindowToScreen(glm::vec2 windowPixels) {
    // Mirrors y about the window's height: in a window 1920 high, a point 100 from the top becomes
    // 1820 from the bottom.
    return {windowPixels.x, static_cast<float>(Screen::Height()) - windowPixels.y};
}

}  // namespace engine
