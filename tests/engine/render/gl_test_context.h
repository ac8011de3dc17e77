#pragma once
// One hidden GL context shared by every render test of the process, with the assets
// folder as the resource root; tests that need GL call RequireGl().
#include <memory>

#include "engine/data/resources.h"
#include "engine/render/gl_context.h"

namespace engine::test {

inline GlContext& RequireGl() {
    static std::unique_ptr<GlContext> context = [] {
        Resources::SetRoot(SNOWROLL_ASSETS);
        // Touch the resource cache first so it outlives the context, which clears it on exit.
        Resources::ClearCache();
        GlContext::Options options;
        options.width = 64;
        options.height = 64;
        options.hidden = true;
        return std::make_unique<GlContext>(options);
    }();
    return *context;
}

}  // namespace engine::test
