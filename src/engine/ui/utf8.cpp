/*
 * Decodes one sequence per pass: the lead byte gives the length and the top bits, each following
 * byte adds six more, and a bad sequence becomes a single mark.
 */
#include "engine/ui/utf8.h"

namespace engine {

std::u32string DecodeUtf8(std::string_view text) {
    constexpr char32_t kReplacement = 0xFFFD;
    std::u32string out;
    // Each code point takes at least one byte, so the byte count is enough room.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            length = 1;
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            cp = lead & 0x07;
        } else {
            // A stray continuation byte, or a lead of 0xF8 and above, costs one byte and one mark.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        bool valid = i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                length = k;  // resume at the byte that broke the sequence
                break;
            }
            // E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (next & 0x3F);
        }
        // A sequence cut off by the end of the text takes all remaining bytes into one mark.
        if (!valid && i + length > text.size()) length = static_cast<int>(text.size() - i);
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the two-byte minimum of 0x80, so both bytes give one mark.
        if (valid && (cp < kMinimum[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF))
            valid = false;
        out.push_back(valid ? cp : kReplacement);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

}  // namespace engine
