/*
 * Turns anchors, pivot and size into a rectangle around the pivot, and keeps the Transform's local
 * position equal to the anchor reference point plus the anchored position. Sizes are worked out on
 * demand, going up the parents until a canvas or the screen gives a fixed size. WriteTransform
 * records what it wrote, so AnchoredPosition can later spot a move made by others and SyncLayout
 * can take it over. A layout version shared by all rectangles tells each one when its cached
 * parent and canvas must be looked up again.
 */
#include "engine/ui/ui_rect.h"

#include "engine/core/scene_object.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"

namespace engine {

void UiRect::Describe(Describer<UiRect>& d) {
    d.Field("anchorMin", &UiRect::m_anchorMin)
        .Field("anchorMax", &UiRect::m_anchorMax)
        .Field("pivot", &UiRect::m_pivot)
        .Field("anchoredPosition", &UiRect::m_anchoredPosition)
        .Field("sizeDelta", &UiRect::m_sizeDelta);
}

// A child may have cached that its parent has no rectangle; the new version makes it look again.
UiRect::UiRect() {
    MarkLayoutChanged();
}

// Children hold a raw pointer to this rectangle in their links, and the new version makes them
// drop it at the next lookup.
UiRect::~UiRect() {
    MarkLayoutChanged();
}

void UiRect::OnCreated() {
    SyncLayout();
}

// A panel shown (or a pooled element taken out) may have moved in the hierarchy meanwhile.
void UiRect::OnEnabled() {
    MarkLayoutChanged();
}

void UiRect::OnDisabled() {
    MarkLayoutChanged();
}

// Found again after any layout change or when the object moved to another parent; a component
// marked for destruction still counts until it is swept (its removal is a layout change).
const UiRect::Links& UiRect::CurrentLinks() const {
    const SceneObject* parent = Object().Parent();
    // The shared version starts at 1 and a fresh link holds 0, so the first call does the lookup.
    // Comparing the parent as well catches a reparenting that left the version alone.
    if (m_links.version == s_layoutVersion && m_links.parentObject == parent) return m_links;
    m_links.version = s_layoutVersion;
    m_links.parentObject = parent;
    m_links.parentRect = parent ? parent->Get<UiRect>() : nullptr;
    m_links.canvas = Object().Get<Canvas>();
    return m_links;
}

UiRect* UiRect::ParentRect() const {
    return CurrentLinks().parentRect;
}

Canvas* UiRect::OwnCanvas() const {
    return CurrentLinks().canvas;
}

void UiRect::ParentArea(glm::vec2& min, glm::vec2& size) const {
    if (const UiRect* parent = ParentRect()) {
        size = parent->Size();
        // A child's position is measured from the parent's pivot, so a 200 x 100 parent with pivot
        // 0.5 starts at (-100, -50).
        min = -parent->m_pivot * size;
        return;
    }
    min = glm::vec2(0.0f);
    size = glm::vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
}

glm::vec2 UiRect::Size() const {
    // A canvas ignores its own anchors and ends the climb through the parents.
    if (const Canvas* canvas = OwnCanvas()) return canvas->CanvasSize();
    glm::vec2 parentMin, parentSize;
    ParentArea(parentMin, parentSize);
    // With anchors 0 and 1 in an 800 wide parent, a sizeDelta of -20 gives 780. Equal anchors span
    // nothing, so sizeDelta is then the whole size.
    return parentSize * (m_anchorMax - m_anchorMin) + m_sizeDelta;
}

glm::vec2 UiRect::AnchorReference() const {
    if (OwnCanvas()) return glm::vec2(0.0f);
    glm::vec2 parentMin, parentSize;
    ParentArea(parentMin, parentSize);
    const glm::vec2 lo = parentMin + m_anchorMin * parentSize;
    const glm::vec2 hi = parentMin + m_anchorMax * parentSize;
    // In an 800 wide parent with pivot 0.5, anchors 0.25 and 0.75 lie at -200 and 200; a pivot of
    // 0.5 puts the reference at 0, a pivot of 0 at -200.
    return lo + (hi - lo) * m_pivot;
}

glm::vec2 UiRect::AnchoredPosition() const {
    // Until WriteTransform has run there is nothing to compare the Transform with, so the stored
    // field counts.
    if (!m_bound) return m_anchoredPosition;
    const glm::vec2 local(GetTransform().LocalPosition());
    if (local == m_boundLocal) return m_anchoredPosition;
    // Someone moved the Transform since our last write: that move is the truth.
    const glm::vec2 reference = Object().Parent() == m_boundParent ? m_boundReference : AnchorReference();
    // With reference 100 and anchored 20 the layout wrote 120; a tween to 150 now reads as 50.
    // After a reparenting the old reference no longer applies, so the current one is used.
    return local - reference;
}

void UiRect::WriteTransform(glm::vec2 reference) {
    Transform& transform = GetTransform();
    const glm::vec3 old = transform.LocalPosition();
    const glm::vec2 local = reference + m_anchoredPosition;
    // Layout owns x and y only; z stays as it was.
    transform.SetLocalPosition({local.x, local.y, old.z});
    m_bound = true;
    m_boundReference = reference;
    m_boundLocal = local;
    m_boundParent = Object().Parent();
}

void UiRect::SyncLayout() {
    if (Canvas* canvas = OwnCanvas()) {
        canvas->ApplyLayout();
        // The canvas places its own object, so that position must not be read back later as an
        // anchored move.
        m_bound = false;
        return;
    }
    // Read before writing: this picks up outside moves against the old reference, and the write
    // then applies the new one. If the reference goes from 100 to 150, an anchored 20 moves from
    // 120 to 170.
    m_anchoredPosition = AnchoredPosition();
    WriteTransform(AnchorReference());
}

void UiRect::SetAnchoredPosition(glm::vec2 position) {
    m_anchoredPosition = position;
    if (OwnCanvas()) return;
    WriteTransform(AnchorReference());
}

void UiRect::SetAnchoredX(float x) {
    // Reading y through AnchoredPosition keeps a pending outside move on that axis.
    SetAnchoredPosition({x, AnchoredPosition().y});
}
void UiRect::SetAnchoredY(float y) {
    SetAnchoredPosition({AnchoredPosition().x, y});
}

void UiRect::SetAnchorMin(glm::vec2 anchor) {
    SetAnchors(anchor, m_anchorMax);
}
void UiRect::SetAnchorMax(glm::vec2 anchor) {
    SetAnchors(m_anchorMin, anchor);
}

void UiRect::SetAnchors(glm::vec2 min, glm::vec2 max) {
    MarkLayoutChanged();
    // Must be read before the anchors change, since AnchoredPosition may compute the reference
    // from them.
    const glm::vec2 anchored = AnchoredPosition();
    m_anchorMin = min;
    m_anchorMax = max;
    SetAnchoredPosition(anchored);
}

void UiRect::SetPivot(glm::vec2 pivot) {
    MarkLayoutChanged();
    const glm::vec2 anchored = AnchoredPosition();
    m_pivot = pivot;
    SetAnchoredPosition(anchored);
}

void UiRect::SetSizeDelta(glm::vec2 sizeDelta) {
    MarkLayoutChanged();
    const glm::vec2 anchored = AnchoredPosition();
    m_sizeDelta = sizeDelta;
    SetAnchoredPosition(anchored);
}

std::array<glm::vec2, 4> UiRect::WorldCorners() const {
    const glm::mat4 world = GetTransform().WorldMatrix();
    const glm::vec2 lo = LocalMin();
    const glm::vec2 hi = lo + Size();
    const glm::vec2 local[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
    std::array<glm::vec2, 4> out;
    // The w of 1 makes the matrix's translation count.
    for (int i = 0; i < 4; ++i) out[i] = glm::vec2(world * glm::vec4(local[i], 0.0f, 1.0f));
    return out;
}

void UiRect::ScreenBounds(glm::vec2& min, glm::vec2& max) const {
    const auto corners = WorldCorners();
    min = max = corners[0];
    // A 100 unit square turned by 45 degrees gets a box about 141 wide.
    for (const glm::vec2& corner : corners) {
        min = glm::min(min, corner);
        max = glm::max(max, corner);
    }
}

bool UiRect::ContainsScreenPoint(glm::vec2 screen) const {
    const glm::mat4 world = GetTransform().WorldMatrix();
    if (glm::determinant(world) == 0.0f) return false;  // scaled to nothing: cannot be hit
    // Taking the point into local space keeps the test a plain box check under rotation and scale;
    // points on the edge count as inside.
    const glm::vec2 local(glm::inverse(world) * glm::vec4(screen, 0.0f, 1.0f));
    const glm::vec2 lo = LocalMin();
    const glm::vec2 hi = lo + Size();
    return local.x >= lo.x && local.x <= hi.x && local.y >= lo.y && local.y <= hi.y;
}

}  // namespace engine
