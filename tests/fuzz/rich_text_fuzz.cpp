// Feeds arbitrary bytes to the label markup parser. It never rejects text (an unknown
// tag shows as written), so any exception, crash, undefined behaviour, leak or hang is a
// finding, and so are runs that break its promises: no empty run, no two neighbours of
// one style, no text invented, sizes finite and above 0.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/ui/rich_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view markup(reinterpret_cast<const char*>(data), size);
    const auto runs = engine::RichText::Parse(markup);
    std::string joined;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const auto& run = runs[i];
        if (run.text.empty()) std::abort();
        if (run.size && (!(*run.size > 0.0f) || !std::isfinite(*run.size))) std::abort();
        if (i > 0 && runs[i - 1].bold == run.bold && runs[i - 1].color == run.color &&
            runs[i - 1].size == run.size)
            std::abort();
        joined += run.text;
    }
    // The runs' text is the markup with some tags taken out, in order.
    std::size_t at = 0;
    for (const char c : joined) {
        at = markup.find(c, at);
        if (at == std::string_view::npos) std::abort();
        ++at;
    }
    if (engine::RichText::PlainText(markup) != joined) std::abort();
    return 0;
}
