#pragma once
// Alpha, interactability and pointer blocking for a UI subtree, inherited by children:
// the drawn alpha is the product of every group above an element, a group that is not
// interactable disables the buttons below it, and a group that does not block lets
// pointers pass through its whole subtree.
// It also keeps the keyboard's focus: one button of a world at a time, and only a button a
// tap could reach now (drawn, interactable, on top where its middle is), so focus moves
// among the buttons of the screen in front and never reaches one hidden behind a pop-up.
//
// Data file fields (all optional):
//   "alpha": 0..1            default 1
//   "interactable": bool     default true
//   "blocksPointer": bool    default true; true: the group's own rectangle catches pointer
//                            input (even at alpha 0) and its children can be hit;
//                            false: nothing in the subtree is hit, pointers reach what is below
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_description.h"

namespace engine {

class Button;
class World;

// Tab order (reading order: rows top to bottom, each left to right) or a direction on screen.
enum class FocusStep { Next, Previous, Left, Right, Up, Down };

class UiGroup : public Component {
public:
    static void Describe(Describer<UiGroup>& d);  // the data file fields listed above

    float Alpha() const { return m_alpha; }               // this group's own alpha, 0..1
    void SetAlpha(float alpha);                           // clamped to 0..1
    bool Interactable() const { return m_interactable; }  // this group's own flag
    void SetInteractable(bool interactable) {
        m_interactable = interactable;
    }                                                                 // buttons below follow at once
    bool BlocksPointer() const { return m_blocksPointer; }            // see the header comment
    void SetBlocksPointer(bool blocks) { m_blocksPointer = blocks; }  // applies to the next pointer sample

    // Product of the alphas of the enabled groups on `object` and its ancestors.
    static float EffectiveAlpha(const SceneObject& object);
    // False when an enabled group on `object` or an ancestor is not interactable.
    static bool EffectiveInteractable(const SceneObject& object);

    // ---- Keyboard focus ----
    // The buttons that can take the focus now, in reading order.
    static std::vector<Button*> FocusableButtons(World& world);
    // The focused button; nullptr when none is, or when the focused one can no longer be
    // reached (it then loses the focus).
    static Button* FocusedButton(World& world);
    // Moves the focus one step and returns the button that has it. With nothing focused, any
    // step focuses the first button in reading order; a direction with no button that way
    // keeps the focus where it is. nullptr when no button can take the focus.
    static Button* MoveFocus(World& world, FocusStep step);
    static void ClearFocus(World& world);

private:
    float m_alpha = 1.0f;
    bool m_interactable = true;
    bool m_blocksPointer = true;
};

}  // namespace engine
