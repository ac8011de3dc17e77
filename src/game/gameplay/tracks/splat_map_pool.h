#pragma once
// Keeps the splat maps of ground pieces that have gone, so the next level reuses them instead of
// asking the driver for fresh ones: a run allocates as many maps as its biggest level binds at
// once, and their memory is not churned from level to level (the driver's large blocks, once
// freed, stay with the process and fragment its heap).
#include <cstddef>
#include <memory>

#include "engine/render/render_target.h"

class SplatMapPool {
public:
    // A map cleared to untouched snow: one given back earlier, or a new one. The last owner
    // letting go gives it back to the pool rather than freeing it. Costs a clear of the map.
    static std::shared_ptr<engine::RenderTarget> Acquire();

    static std::size_t IdleCount();     // maps waiting to be reused
    static std::size_t CreatedCount();  // maps made since the start, reused ones counted once
    // Frees idle maps until at most `keep` wait; called once a level holds every map it needs.
    static void Trim(std::size_t keep);
};
