#include "engine/ui/ui_group.h"

#include <algorithm>

#include "engine/core/scene_object.h"

namespace engine {

void UiGroup::Describe(Describer<UiGroup>& d) {
    d.Field("alpha", &UiGroup::m_alpha)
        .Field("interactable", &UiGroup::m_interactable)
        .Field("blocksPointer", &UiGroup::m_blocksPointer);
}

void UiGroup::SetAlpha(float alpha) {
    m_alpha = std::clamp(alpha, 0.0f, 1.0f);
}

float UiGroup::EffectiveAlpha(const SceneObject& object) {
    float alpha = 1.0f;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        for (const UiGroup* group : o->GetAll<UiGroup>()) {
            if (group->Enabled()) alpha *= std::clamp(group->m_alpha, 0.0f, 1.0f);
        }
    }
    return alpha;
}

bool UiGroup::EffectiveInteractable(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        for (const UiGroup* group : o->GetAll<UiGroup>()) {
            if (group->Enabled() && !group->m_interactable) return false;
        }
    }
    return true;
}

}  // namespace engine
