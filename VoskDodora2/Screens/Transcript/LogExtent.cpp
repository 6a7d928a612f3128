/*
 * Measures a log by adding up the UTF-8 length of its texts, worked out from their UTF-16 units.
 * For example, "a€😀" counts 1 + 3 + 4 = 8.
 */
#include "Screens/Transcript/LogExtent.h"

namespace vosk {

LogExtent LogExtent::of(const std::vector<ToolActionLine>& log)
{
    LogExtent extent{static_cast<std::int64_t>(log.size()), 0};
    for (const ToolActionLine& line : log)
        extent.characters += utf8Length(line.text);
    return extent;
}

std::int64_t LogExtent::utf8Length(const QString& text)
{
    std::int64_t length = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit < 0x80) {
            length += 1;
        } else if (unit < 0x800) {
            length += 2;
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            length += 4;
            // The low half belongs to the pair just counted; visiting it again would add 3 more.
            ++i;
        } else {
            // Other units, a lone surrogate included (written as U+FFFD).
            length += 3;
        }
    }
    return length;
}

} // namespace vosk
