/*
 * Advances a world's game and real clocks once per frame, and forwards the static Time calls to
 * the clock of the current world, which must exist.
 */
#include "engine/core/time.h"

#include <algorithm>
#include <cassert>

#include "engine/core/world.h"

namespace engine {

void Clock::BeginFrame(float realSeconds) {
    // A 0.25 s frame counts as 0.1 s, a negative one as 0. At scale 0.5 the game clock then gains
    // 0.05 s.
    const float clipped = std::clamp(realSeconds, 0.0f, kMaxFrameSeconds);
    m_unscaledDelta = clipped;
    m_delta = clipped * m_scale;
    m_gameSeconds += m_delta;
    m_realSeconds += clipped;
    ++m_frameCount;
}

// Clamped so game time cannot run backwards; the new scale reaches m_delta at the next BeginFrame.
void Clock::SetScale(float scale) { m_scale = std::max(0.0f, scale); }

namespace {
Clock& Current() {
    World* world = World::Current();
    assert(world && "Time used with no world");
    return world->GetClock();
}
}  // namespace

float Time::Scale() { return Current().Scale(); }
void Time::SetScale(float scale) { Current().SetScale(scale); }
float Time::DeltaSeconds() { return Current().DeltaSeconds(); }
float Time::UnscaledDeltaSeconds() { return Current().UnscaledDeltaSeconds(); }
double Time::GameSeconds() { return Current().GameSeconds(); }
double Time::RealSeconds() { return Current().RealSeconds(); }
std::uint64_t Time::FrameCount() { return Current().FrameCount(); }
void Time::SetTargetFrameRate(int fps) { Current().SetTargetFrameRate(fps); }
int Time::TargetFrameRate() { return Current().TargetFrameRate(); }

}  // namespace engine
