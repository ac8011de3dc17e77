#pragma once
// The ground pieces of one world that carry the ball's track (a world service): the pieces a
// mark may spill onto, and the frame-by-frame preparation of their splat maps, so a level's
// maps are ready (allocated, cleared, the brush pass warmed up) before the ball first touches
// snow, at the cost of one map a frame rather than all of them in one.
#include <memory>
#include <vector>

#include "engine/render/material.h"

namespace engine {
class World;
}
class TrackGround;

class TrackGrounds {
public:
    explicit TrackGrounds(engine::World& world);  // adds the preparation to the world's frame

    void Add(TrackGround& ground);                                     // idempotent
    void Remove(TrackGround& ground);                                  // idempotent
    const std::vector<TrackGround*>& All() const { return _grounds; }  // in the order added

    // Readies the next piece without a map, if any: one per frame. Once every piece has one, the
    // maps a bigger level left idle go back to the driver.
    void PrepareNext();

private:
    void WarmUp(TrackGround& ground);

    std::vector<TrackGround*> _grounds;
    std::shared_ptr<engine::Material> _warmUpBrush;
    bool _preparedSinceTrim = false;
};
