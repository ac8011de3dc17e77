#include "engine/ui/rich_text.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/decimal.h"

namespace engine {

namespace {

struct Style {
    int bold = 0;
    std::vector<Color> colors;
    std::vector<float> sizes;
};

std::optional<float> ParseSize(std::string_view value) {
    if (value.size() > 2 && value.substr(value.size() - 2) == "px") value.remove_suffix(2);
    const std::optional<double> read = ParseDecimal(value);
    // "inf" reads as a number too, but no font can be laid out at an infinite size.
    if (!read || !std::isfinite(*read)) return std::nullopt;
    const float size = static_cast<float>(*read);
    if (!(size > 0.0f) || !std::isfinite(size)) return std::nullopt;
    return size;
}

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// What one tag does to the style; ReadTag gives none for text that is not a tag we know
// (then it stays text), so a known tag is applied in place and costs the same at any depth.
struct TagAction {
    enum class Kind { OpenBold, CloseBold, OpenColor, CloseColor, OpenSize, CloseSize } kind;
    Color color;
    float size = 0.0f;
};

std::optional<TagAction> ReadTag(std::string_view tag, const Style& style) {
    using Kind = TagAction::Kind;
    if (tag == "b") return TagAction{Kind::OpenBold, {}};
    if (tag == "/b") return style.bold > 0 ? std::optional(TagAction{Kind::CloseBold, {}}) : std::nullopt;
    if (tag == "/color")
        return style.colors.empty() ? std::nullopt : std::optional(TagAction{Kind::CloseColor, {}});
    if (tag == "/size")
        return style.sizes.empty() ? std::nullopt : std::optional(TagAction{Kind::CloseSize, {}});
    if (tag.rfind("color=", 0) == 0) {
        const auto color = Color::FromHex(Unquote(tag.substr(6)));
        if (!color) return std::nullopt;
        return TagAction{Kind::OpenColor, *color};
    }
    if (tag.rfind("size=", 0) == 0) {
        const auto size = ParseSize(Unquote(tag.substr(5)));
        if (!size) return std::nullopt;
        return TagAction{Kind::OpenSize, {}, *size};
    }
    return std::nullopt;
}

void Apply(const TagAction& action, Style& style) {
    switch (action.kind) {
        case TagAction::Kind::OpenBold:
            ++style.bold;
            return;
        case TagAction::Kind::CloseBold:
            --style.bold;
            return;
        case TagAction::Kind::OpenColor:
            style.colors.push_back(action.color);
            return;
        case TagAction::Kind::CloseColor:
            style.colors.pop_back();
            return;
        case TagAction::Kind::OpenSize:
            style.sizes.push_back(action.size);
            return;
        case TagAction::Kind::CloseSize:
            style.sizes.pop_back();
            return;
    }
}

void Append(std::vector<RichTextRun>& runs, std::string_view text, const Style& style) {
    if (text.empty()) return;
    RichTextRun run;
    run.bold = style.bold > 0;
    if (!style.colors.empty()) run.color = style.colors.back();
    if (!style.sizes.empty()) run.size = style.sizes.back();
    if (!runs.empty() && runs.back().bold == run.bold && runs.back().color == run.color &&
        runs.back().size == run.size) {
        runs.back().text.append(text);
        return;
    }
    run.text = std::string(text);
    runs.push_back(std::move(run));
}

}  // namespace

std::vector<RichTextRun> RichText::Parse(std::string_view markup) {
    std::vector<RichTextRun> runs;
    Style style;
    std::size_t textStart = 0;
    std::size_t i = 0;
    // The first '>' after the current '<'; kept while a run of '<' is skipped, so a long
    // text of stray '<' is scanned once, not once per '<'.
    std::size_t close = 0;
    while (i < markup.size()) {
        if (markup[i] != '<') {
            ++i;
            continue;
        }
        if (close <= i) close = markup.find('>', i + 1);
        if (close == std::string_view::npos) break;
        const std::size_t nextOpen = markup.find('<', i + 1);
        if (nextOpen != std::string_view::npos && nextOpen < close) {  // "a < b <b>": the first is text
            i = nextOpen;
            continue;
        }
        const auto action = ReadTag(markup.substr(i + 1, close - i - 1), style);
        if (!action) {
            i = close + 1;
            continue;
        }
        Append(runs, markup.substr(textStart, i - textStart), style);
        Apply(*action, style);
        i = close + 1;
        textStart = i;
    }
    Append(runs, markup.substr(textStart), style);
    return runs;
}

std::string RichText::PlainText(std::string_view markup) {
    std::string out;
    for (const RichTextRun& run : Parse(markup)) out += run.text;
    return out;
}

}  // namespace engine
