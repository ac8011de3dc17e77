// The UI shortcuts of Tween: canvas-group fades and anchored positions of rectangles.
#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_library.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_rect.h"

namespace engine {

namespace {

template <class T>
T& TargetOf(TweenRecord& t) {
    return *static_cast<T*>(t.target);
}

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

const TweenOps kAnchoredY{
    [](TweenRecord& t) { t.from.y = TargetOf<UiRect>(t).AnchoredPosition().y; },
    [](TweenRecord& t, float p) { TargetOf<UiRect>(t).SetAnchoredY(glm::mix(t.from.y, t.to.y, p)); }};

TweenHandle StartOn(Component& target, const TweenOps& ops, float durationSeconds, glm::vec4 end) {
    TweenRecord* record = nullptr;
    TweenHandle handle = TweenLibrary::Instance().StartTween(&ops, durationSeconds, record);
    record->target = &target;
    record->key = &target;
    record->object = &target.Object();
    record->alive = target.AliveFlag();
    record->to = end;
    return handle;
}

}  // namespace

TweenHandle Tween::Fade(UiGroup& target, float alpha, float durationSeconds) {
    return StartOn(target, kFade, durationSeconds, {alpha, 0.0f, 0.0f, 0.0f});
}

TweenHandle Tween::AnchoredPosition(UiRect& target, glm::vec2 anchoredPosition, float durationSeconds) {
    return StartOn(target, kAnchoredPosition, durationSeconds, {anchoredPosition, 0.0f, 0.0f});
}

TweenHandle Tween::AnchoredY(UiRect& target, float anchoredY, float durationSeconds) {
    return StartOn(target, kAnchoredY, durationSeconds, {0.0f, anchoredY, 0.0f, 0.0f});
}

}  // namespace engine
