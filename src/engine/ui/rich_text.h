#pragma once
// Splits label text with the tags <b>…</b>, <color=#RRGGBB(AA)>…</color> and
// <size=N>…</size> into runs of one style. Tags nest; a tag that is not one of these (a
// size must be a finite number above 0), or a closing tag with no matching opener, is kept
// as literal text, so a stray "<" shows.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"

namespace engine {

struct RichTextRun {
    std::string text;  // UTF-8, tags removed
    bool bold = false;
    std::optional<Color> color;  // none: the label's colour
    std::optional<float> size;   // none: the label's font size
    bool operator==(const RichTextRun&) const = default;
};

class RichText {
public:
    // Runs in order; adjacent text of the same style is merged; empty text gives no runs.
    static std::vector<RichTextRun> Parse(std::string_view markup);
    static std::string PlainText(std::string_view markup);  // the text without its tags
};

}  // namespace engine
