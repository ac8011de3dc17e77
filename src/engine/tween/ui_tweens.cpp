// The UI shortcuts of Tween: canvas-group fades, image fills, colours and anchored positions.
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_library.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_rect.h"

namespace engine {

namespace {

// The cast is unchecked, so T must be the same type StartOn was instantiated with when it stored
// the pointer.
template <class T>
T& TargetOf(TweenRecord& t) {
    return *static_cast<T*>(t.target);
}

// In each of these tables the first function saves the start value in `from` and the second writes
// the mix of `from` and `to` at progress p. A fade from alpha 1 to 0 writes 0.75 at p = 0.25.
const TweenOps kFade{
    [](TweenRecord& t) { t.from.x = TargetOf<UiGroup>(t).Alpha(); },
    [](TweenRecord& t, float p) { TargetOf<UiGroup>(t).SetAlpha(glm::mix(t.from.x, t.to.x, p)); }};

const TweenOps kAnchoredPosition{
    [](TweenRecord& t) {
        const glm::vec2 from = TargetOf<UiRect>(t).AnchoredPosition();
        t.from = glm::vec4(from, 0.0f, 0.0f);
    },
    [](TweenRecord& t, float p) {
        TargetOf<UiRect>(t).SetAnchoredPosition(glm::mix(glm::vec2(t.from), glm::vec2(t.to), p));
    }};

// Works in the y slot of both vectors, which is why Tween::AnchoredY puts its end value second.
const TweenOps kAnchoredY{
    [](TweenRecord& t) { t.from.y = TargetOf<UiRect>(t).AnchoredPosition().y; },
    [](TweenRecord& t, float p) { TargetOf<UiRect>(t).SetAnchoredY(glm::mix(t.from.y, t.to.y, p)); }};

const TweenOps kFillAmount{
    [](TweenRecord& t) { t.from.x = TargetOf<Image>(t).FillAmount(); },
    [](TweenRecord& t, float p) { TargetOf<Image>(t).SetFillAmount(glm::mix(t.from.x, t.to.x, p)); }};

// Images and labels share their colour through Graphic.
const TweenOps kColor{[](TweenRecord& t) { t.from = TargetOf<Graphic>(t).GetColor().ToVec4(); },
                      [](TweenRecord& t, float p) {
                          // Alpha is mixed along with red, green and blue, so an end colour with
                          // another alpha also fades the graphic.
                          const glm::vec4 c = glm::mix(t.from, t.to, p);
                          TargetOf<Graphic>(t).SetColor(Color(c.r, c.g, c.b, c.a));
                      }};

// `target` is stored as the exact type its table casts back to; the kill key is its Component address.
template <class T>
TweenHandle StartOn(T& target, const TweenOps& ops, float durationSeconds, glm::vec4 end) {
    // StartTween points this at the new record through its last argument. The table's functions
    // read `target` and `to`, so both must be filled in before either function runs.
    TweenRecord* record = nullptr;
    TweenHandle handle =
        TweenLibrary::Of(target.Object().GetWorld()).StartTween(&ops, durationSeconds, record);
    record->target = &target;
    // Converting to Component gives one key per component, whichever type it was passed as: an
    // Image has the same key in a fill tween and in a colour tween.
    record->key = static_cast<const Component*>(&target);
    record->object = &target.Object();
    // The raw pointer cannot tell whether the component still exists, so the record carries its
    // alive flag too.
    record->alive = target.AliveFlag();
    record->to = end;
    return handle;
}

}  // namespace

TweenHandle Tween::Fade(UiGroup& target, float alpha, float durationSeconds) {
    return StartOn<UiGroup>(target, kFade, durationSeconds, {alpha, 0.0f, 0.0f, 0.0f});
}

TweenHandle Tween::FillAmount(Image& target, float fillAmount, float durationSeconds) {
    return StartOn<Image>(target, kFillAmount, durationSeconds, {fillAmount, 0.0f, 0.0f, 0.0f});
}

TweenHandle Tween::ColorTo(Image& target, Color color, float durationSeconds) {
    // Naming Graphic explicitly makes StartOn store a Graphic pointer, the type kColor casts back
    // to. Deduction would pick Image here.
    return StartOn<Graphic>(target, kColor, durationSeconds, color.ToVec4());
}

TweenHandle Tween::ColorTo(Label& target, Color color, float durationSeconds) {
    return StartOn<Graphic>(target, kColor, durationSeconds, color.ToVec4());
}

TweenHandle Tween::AnchoredPosition(UiRect& target, glm::vec2 anchoredPosition, float durationSeconds) {
    return StartOn<UiRect>(target, kAnchoredPosition, durationSeconds, {anchoredPosition, 0.0f, 0.0f});
}

TweenHandle Tween::AnchoredY(UiRect& target, float anchoredY, float durationSeconds) {
    return StartOn<UiRect>(target, kAnchoredY, durationSeconds, {0.0f, anchoredY, 0.0f, 0.0f});
}

}  // namespace engine
