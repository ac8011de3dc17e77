/*
 * Combines the settings of nested groups by walking from an object up through its parents, and
 * moves keyboard focus between buttons. Focus itself is stored in the buttons, so finding or
 * clearing it means searching the world's buttons. A move gathers the reachable buttons, sorts
 * them by screen position, then picks the neighbour in that order or the nearest one in the asked
 * direction. Positions are read anew for each call, so rectangles should be laid out beforehand.
 */
#include "engine/ui/ui_group.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/ui_rect.h"

namespace engine {

namespace {

struct Placed {
    Button* button;
    glm::vec2 centre;  // UI world space: screen pixels, y up
    float height;
};

Placed Place(Button& button) {
    // Both corners start at the transform's position, so a button without a UiRect counts as a
    // point of height zero.
    glm::vec2 min(button.GetTransform().Position()), max(min);
    if (const UiRect* rect = button.Get<UiRect>()) rect->ScreenBounds(min, max);
    return {&button, 0.5f * (min + max), max.y - min.y};
}

bool CanTakeFocus(World& world, Button& button) {
    if (!button.IsInteractableInHierarchy() || UiGroup::EffectiveAlpha(button.Object()) <= 0.0f) return false;
    // Whatever a tap at its middle would reach: a pop-up in front, or the button itself.
    return PointerRouter::FindTarget(world, Place(button).centre) == &button.Object();
}

// Rows top to bottom, each left to right; centres closer in height than half the shorter
// button count as one row.
bool ReadsBefore(const Placed& a, const Placed& b) {
    // For heights 40 and 60 the tolerance is 20: centres 15 apart vertically are ordered by x,
    // centres 25 apart by height.
    const float rowTolerance = 0.5f * std::min(a.height, b.height);
    if (std::abs(a.centre.y - b.centre.y) > rowTolerance) return a.centre.y > b.centre.y;
    return a.centre.x < b.centre.x;
}

glm::vec2 DirectionOf(FocusStep step) {
    switch (step) {
        case FocusStep::Left:
            return {-1.0f, 0.0f};
        case FocusStep::Right:
            return {1.0f, 0.0f};
        case FocusStep::Up:
            return {0.0f, 1.0f};
        case FocusStep::Down:
            return {0.0f, -1.0f};
        default:
            return {0.0f, 0.0f};
    }
}

// The nearest button that way, straying sideways costing twice as much as going on.
Button* Nearest(const std::vector<Placed>& placed, const Placed& from, glm::vec2 direction) {
    Button* best = nullptr;
    float bestCost = std::numeric_limits<float>::max();
    for (const Placed& p : placed) {
        const glm::vec2 offset = p.centre - from.centre;
        const float along = glm::dot(offset, direction);
        // Skips the starting button and those no more than half a pixel ahead, which lie beside or
        // behind it.
        if (p.button == from.button || along <= 0.5f) continue;
        // The second dot product uses the perpendicular of the direction, giving the sideways
        // distance. A button 100 ahead and 10 aside costs 120 and beats one 60 ahead and 40 aside,
        // which costs 140.
        const float cost = along + 2.0f * std::abs(glm::dot(offset, glm::vec2(direction.y, -direction.x)));
        if (cost < bestCost) {
            bestCost = cost;
            best = p.button;
        }
    }
    return best;
}

}  // namespace

void UiGroup::Describe(Describer<UiGroup>& d) {
    d.Field("alpha", &UiGroup::m_alpha)
        .Field("interactable", &UiGroup::m_interactable)
        .Field("blocksPointer", &UiGroup::m_blocksPointer);
}

void UiGroup::SetAlpha(float alpha) {
    m_alpha = std::clamp(alpha, 0.0f, 1.0f);
}

// Starts at 1, so an object under no enabled group is fully opaque; a group at 0.5 inside another
// at 0.5 gives 0.25.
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

// ---- Keyboard focus ----

std::vector<Button*> UiGroup::FocusableButtons(World& world) {
    std::vector<Placed> placed;
    for (Button* button : world.FindAll<Button>()) {
        if (CanTakeFocus(world, *button)) placed.push_back(Place(*button));
    }
    // The stable sort leaves buttons that compare equal, such as two with the same centre, in the
    // order they were found.
    std::stable_sort(placed.begin(), placed.end(), ReadsBefore);
    std::vector<Button*> buttons;
    for (const Placed& p : placed) buttons.push_back(p.button);
    return buttons;
}

Button* UiGroup::FocusedButton(World& world) {
    for (Button* button : world.FindAll<Button>(true)) {
        if (!button->HasFocus()) continue;
        // Holding the focus flag is not enough: a button that has become inactive or covered loses
        // it here, and the search goes on. This makes the lookup change state.
        if (button->IsActiveAndEnabled() && CanTakeFocus(world, *button)) return button;
        button->SetFocus(false);
    }
    return nullptr;
}

Button* UiGroup::MoveFocus(World& world, FocusStep step) {
    const std::vector<Button*> buttons = FocusableButtons(world);
    // Looked up before the empty check, so a focus that is no longer valid is dropped even when
    // there is nowhere to move it.
    Button* current = FocusedButton(world);
    if (buttons.empty()) return nullptr;
    Button* next = buttons.front();
    if (current) {
        const auto at = std::find(buttons.begin(), buttons.end(), current) - buttons.begin();
        const auto count = static_cast<std::ptrdiff_t>(buttons.size());
        if (step == FocusStep::Next) {
            next = buttons[static_cast<std::size_t>((at + 1) % count)];
        } else if (step == FocusStep::Previous) {
            // Adding count first keeps the index from going negative: from 0 of 3 buttons, (0 + 3
            // - 1) % 3 wraps to 2.
            next = buttons[static_cast<std::size_t>((at + count - 1) % count)];
        } else {
            std::vector<Placed> placed;
            for (Button* b : buttons) placed.push_back(Place(*b));
            next = Nearest(placed, Place(*current), DirectionOf(step));
            if (!next) next = current;
        }
        // Cleared before the new focus is set, because `next` may be the same button and must end
        // up focused.
        current->SetFocus(false);
    } else if (step == FocusStep::Previous) {
        // With nothing focused, stepping backwards enters the list from its end.
        next = buttons.back();
    }
    next->SetFocus(true);
    return next;
}

void UiGroup::ClearFocus(World& world) {
    for (Button* button : world.FindAll<Button>(true)) button->SetFocus(false);
}

}  // namespace engine
