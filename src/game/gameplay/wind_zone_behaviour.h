#pragma once
// Gives a wind zone its own strength, so that each gust is tuned in its template or level
// rather than in the ball's code; a wind zone without one blows at GameControl::kWindForce.
#include "engine/core/component.h"
#include "engine/data/type_description.h"

class WindZoneBehaviour : public engine::Component {
public:
    static void Describe(engine::Describer<WindZoneBehaviour>& d);

    // The strength GameControl::AddForce takes: a steady sideways acceleration of
    // force * step seconds, along the zone's own x axis.
    float Force() const { return _force; }

protected:
    void OnCreated() override;  // a negative strength is reported and replaced by the default

private:
    float _force = 1000.0f;
};
