#include "engine/ui/rich_text.h"

#include <charconv>
#include <cmath>

namespace engine {

namespace {

struct Style {
    int bold = 0;
    std::vector<Color> colors;
    std::vector<float> sizes;
};

std::optional<float> ParseSize(std::string_view value) {
    if (value.size() > 2 && value.substr(value.size() - 2) == "px") value.remove_suffix(2);
    float size = 0.0f;
    const char* end = value.data() + value.size();
    const auto result = std::from_chars(value.data(), end, size);
    // "inf" reads as a number too, but no font can be laid out at an infinite size.
    if (result.ec != std::errc() || result.ptr != end || !(size > 0.0f) || !std::isfinite(size))
        return std::nullopt;
    return size;
}

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Applies one tag to the style; false when it is not a tag we know (then it is text).
bool ApplyTag(std::string_view tag, Style& style) {
    if (tag == "b") {
        ++style.bold;
        return true;
    }
    if (tag == "/b") {
        if (style.bold == 0) return false;
        --style.bold;
        return true;
    }
    if (tag == "/color") {
        if (style.colors.empty()) return false;
        style.colors.pop_back();
        return true;
    }
    if (tag == "/size") {
        if (style.sizes.empty()) return false;
        style.sizes.pop_back();
        return true;
    }
    if (tag.rfind("color=", 0) == 0) {
        const auto color = Color::FromHex(Unquote(tag.substr(6)));
        if (!color) return false;
        style.colors.push_back(*color);
        return true;
    }
    if (tag.rfind("size=", 0) == 0) {
        const auto size = ParseSize(Unquote(tag.substr(5)));
        if (!size) return false;
        style.sizes.push_back(*size);
        return true;
    }
    return false;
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
    while (i < markup.size()) {
        if (markup[i] != '<') {
            ++i;
            continue;
        }
        const std::size_t close = markup.find('>', i + 1);
        if (close == std::string_view::npos) break;
        const std::size_t nextOpen = markup.find('<', i + 1);
        if (nextOpen != std::string_view::npos && nextOpen < close) {  // "a < b <b>": the first is text
            i = nextOpen;
            continue;
        }
        Style next = style;
        if (!ApplyTag(markup.substr(i + 1, close - i - 1), next)) {
            i = close + 1;
            continue;
        }
        Append(runs, markup.substr(textStart, i - textStart), style);
        style = std::move(next);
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
