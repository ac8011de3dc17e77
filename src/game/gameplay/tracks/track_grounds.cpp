#include "game/gameplay/tracks/track_grounds.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/render/shader.h"
#include "game/gameplay/tracks/splat_map_pool.h"
#include "game/gameplay/tracks/track_brush.h"
#include "game/gameplay/tracks/track_ground.h"

TrackGrounds::TrackGrounds(engine::World& world) {
    world.AddStageHook(engine::FrameStage::Tweens, [this](engine::World&) { PrepareNext(); });
}

void TrackGrounds::Add(TrackGround& ground) {
    if (std::find(_grounds.begin(), _grounds.end(), &ground) == _grounds.end()) _grounds.push_back(&ground);
}

void TrackGrounds::Remove(TrackGround& ground) {
    std::erase(_grounds, &ground);
}

void TrackGrounds::PrepareNext() {
    for (TrackGround* ground : _grounds) {
        if (!ground->PrepareMap()) continue;
        if (!_warmUpBrush) WarmUp(*ground);
        _preparedSinceTrim = true;
        return;
    }
    if (!_preparedSinceTrim) return;
    _preparedSinceTrim = false;
    SplatMapPool::Trim(0);
}

// The driver builds its code for a pass the first time it sees that shader with these formats:
// a mark that presses nothing, on a map nobody shows yet, pays for it during the fade.
void TrackGrounds::WarmUp(TrackGround& ground) {
    const std::shared_ptr<engine::Shader> shader = engine::Shader::Find("SnowDraw");
    if (!shader) return;
    _warmUpBrush = std::make_shared<engine::Material>(shader);
    _warmUpBrush->SetVector("_Coordinate", {0.5f, 0.5f, 0.0f, 0.0f});
    _warmUpBrush->SetFloat("_Strength", 0.0f);
    _warmUpBrush->SetFloat("_Size", 0.5f);
    if (engine::RenderTarget* map = ground.PreparedMap())
        TrackBrush::Paint(*map, *_warmUpBrush, PaintMethod::BrushRectangle);
}
