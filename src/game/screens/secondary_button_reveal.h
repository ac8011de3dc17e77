#pragma once
// The screens' way of offering a secondary button late: hidden behind a transparent,
// non-interactable group when the screen opens, shown 1.2 s later (real time, so a paused
// game still reveals it) by a 0.3 s linear fade, and usable once the fade has ended.
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_group.h"

class SecondaryButtonReveal {
public:
    static constexpr float kDelaySeconds = 1.2f;
    static constexpr float kFadeSeconds = 0.3f;

    // Hides `group` now and schedules the reveal, which first activates `buttonObject`.
    // Absent handles are skipped; the scheduled call runs even if the screen closes first.
    static void Schedule(engine::Ref<engine::SceneObject> buttonObject, engine::Ref<engine::UiGroup> group);
};
