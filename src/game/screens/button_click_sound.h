#pragma once
// Gives a UI button its click sound: a press that began while the button could be pressed
// and was released over it plays the click once. It sits beside the Button on the same
// object and hears the same pointer notifications, so the buttons' own listeners (which the
// screens clear and rewire on every opening) never lose it.
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/data/type_description.h"
#include "engine/ui/pointer_handler.h"

class ButtonClickSound : public engine::Component, public engine::PointerHandler {
public:
    static void Describe(engine::Describer<ButtonClickSound>&) {}

    // Adds one to every Button in `root` and under it (inactive ones too) that has none;
    // returns how many were added.
    static int AttachAll(engine::SceneObject& root);

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerClick(const engine::PointerEventData& data) override;

private:
    bool m_armed = false;  // the press began on an interactable button
};
