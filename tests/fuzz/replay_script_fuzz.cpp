// Feeds arbitrary bytes to the replay reader. A DataError is its answer to a bad file;
// anything else escaping, a crash, undefined behaviour or a leak is a finding, and so is
// a script it accepts that the input path could not play as read.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "engine/app/replay_script.h"
#include "engine/data/data_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::ReplayScript script;
    try {
        script = engine::ReplayScript::Parse(std::string_view(reinterpret_cast<const char*>(data), size),
                                             "fuzz.jsonl");
    } catch (const engine::DataError&) {
        return 0;
    }
    double previous = 0.0;
    for (const auto& event : script.Events()) {
        if (!std::isfinite(event.seconds) || event.seconds < previous) std::abort();
        if (!std::isfinite(event.windowPixels.x) || !std::isfinite(event.windowPixels.y)) std::abort();
        if (event.finger < 0 || event.finger > 31) std::abort();
        previous = event.seconds;
    }
    const std::size_t count = script.Events().size();
    if (script.TakeDue(std::numeric_limits<double>::max()).size() != count || !script.IsFinished())
        std::abort();
    return 0;
}
