/*
 * Estimates a text's size from its longest line in code points and its line count, both scaled by
 * the font size.
 */
#include "platform/ui/UITextMetrics.h"

#include <algorithm>
#include <cstddef>

namespace platform {

glm::vec2 UITextMetrics::Measure(std::string_view text, float fontSize) const {
    if (text.empty())
        return {0.0f, 0.0f};
    std::size_t longest = 0, current = 0, lines = 1;
    for (unsigned char c : text) {
        if (c == '\n') {
            longest = std::max(longest, current);
            current = 0;
            ++lines;
        } else if ((c & 0xC0) != 0x80) {  // count code points, not the continuation bytes of UTF-8
            ++current;
        }
    }
    longest = std::max(longest, current);
    // "ab\nabcd" at size 10 gives 4 * 10 * 0.55 = 22 wide and 2 * 10 * 1.2 = 24 high.
    return {static_cast<float>(longest) * fontSize * EstimatedAdvance,
            static_cast<float>(lines) * fontSize * EstimatedLineHeight};
}

}  // namespace platform
