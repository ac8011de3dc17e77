#include "game/gameplay/tracks/splat_map_pool.h"

#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/color.h"
#include "engine/render/gl_context.h"
#include "game/gameplay/tracks/track_brush.h"

namespace {

struct PoolState {
    std::vector<std::unique_ptr<engine::RenderTarget>> idle;
    std::uint64_t generation = 0;
    std::size_t created = 0;
};

// Held by a shared pointer so a map let go after the pool itself has gone (at exit) is freed.
const std::shared_ptr<PoolState>& State() {
    static const std::shared_ptr<PoolState> state = std::make_shared<PoolState>();
    // Maps of a context that has gone cannot be drawn into in the next one.
    if (state->generation != engine::GlContext::Generation()) {
        state->idle.clear();
        state->generation = engine::GlContext::Generation();
    }
    return state;
}

}  // namespace

std::shared_ptr<engine::RenderTarget> SplatMapPool::Acquire() {
    const std::shared_ptr<PoolState>& state = State();
    std::unique_ptr<engine::RenderTarget> map;
    if (!state->idle.empty()) {
        map = std::move(state->idle.back());
        state->idle.pop_back();
    } else {
        map = TrackBrush::NewSplatMap();
        ++state->created;
    }
    map->Clear(engine::Color::White());
    const std::weak_ptr<PoolState> pool = state;
    const std::uint64_t generation = engine::GlContext::Generation();
    return {map.release(), [pool, generation](engine::RenderTarget* released) {
                std::unique_ptr<engine::RenderTarget> owned(released);
                const std::shared_ptr<PoolState> alive = pool.lock();
                if (!alive || generation != engine::GlContext::Generation()) return;
                alive->idle.push_back(std::move(owned));
            }};
}

std::size_t SplatMapPool::IdleCount() {
    return State()->idle.size();
}

std::size_t SplatMapPool::CreatedCount() {
    return State()->created;
}

void SplatMapPool::Trim(std::size_t keep) {
    std::vector<std::unique_ptr<engine::RenderTarget>>& idle = State()->idle;
    if (idle.size() <= keep) return;
    idle.resize(keep);
#if defined(__GLIBC__)
    // The driver takes a map's texels from the C heap, where a freed block of this size stays
    // with the process; handing the free pages back is what makes the memory come back.
    malloc_trim(0);
#endif
}
