#pragma once
// Decodes UTF-8 text into code points for the text layout; malformed bytes become
// U+FFFD so bad text shows a replacement mark instead of garbage or a crash.
#include <string>
#include <string_view>

namespace engine {

std::u32string DecodeUtf8(std::string_view text);  // every malformed sequence gives one U+FFFD

}  // namespace engine
