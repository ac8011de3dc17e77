#pragma once
// Drives the effect clock of animated surfaces (lava, flames, ice sheen, wind streaks): each
// frame it hands the game time to every material drawn by its object and its children, so
// their shaders move without a per-frame hook in the renderer.
// Responsible for: one clock for all copies of a shared material (it hands out the absolute
// game time, so many zones on one material never run it faster), and freezing with the game.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/type_description.h"
#include "engine/render/material.h"
#include "engine/render/renderable.h"

    class MaterialClock : public engine::Component {
public:
    static void Describe(engine::Describer<MaterialClock>& d) {
        d.Field("_includeChildren", &MaterialClock::_includeChildren);
    }

    static constexpr const char* kTimeProperty = "_EffectTime";  // the shaders' clock uniform
    // The clock wraps here so floats stay precise on phones; the effect shaders keep every
    // scroll and wave a whole number of cycles over this span so the wrap does not show.
    static constexpr double kWrapSeconds = 240.0;

    float ClockSeconds() const {
        return _clockSeconds;
    }  // what the materials got last

protected:
    void OnEnabled() override;  // finds the renderers; their materials get the clock at once
    void OnFrame() override;    // follows game time (frozen at time scale 0)

private:
    void PushClock();

    bool _includeChildren = true;  // also the renderers below this object
    float _clockSeconds = 0.0f;
    // Found once: a zone's parts stay as built, and the frame need not walk the tree again.
    // Their materials are read at each push, so a material swapped in later gets the clock too.
    std::vector<engine::Ref<engine::Renderable>> _renderers;
};
