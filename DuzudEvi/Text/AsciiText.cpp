#include "Text/AsciiText.h"

#include <array>
#include <cstring>

namespace duzudevi {

namespace {

char16_t unitsOred(const char16_t* units, qsizetype count)
{
    char16_t ored = 0;
    for (qsizetype index = 0; index < count; ++index)
        ored |= units[index];
    return ored;
}

} // namespace

bool isAscii(QStringView text)
{
    constexpr qsizetype blockSize = 32;
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (; start + blockSize <= size; start += blockSize) {
        if (unitsOred(units + start, blockSize) >= 0x80)
            return false;
    }
    return unitsOred(units + start, size - start) < 0x80;
}

std::string utf8String(const QString& text)
{
    const size_t size = size_t(text.size());
    const char16_t* units = QStringView(text).utf16();
    std::string bytes(size, '\0');
    // Narrowed a block at a time into a buffer of its own, which the compiler
    // may vectorize (the string's bytes could otherwise alias the text), and
    // tested in the same pass.
    constexpr size_t blockSize = 16;
    size_t start = 0;
    char16_t ored = 0;
    for (; start + blockSize <= size; start += blockSize) {
        std::array<char, blockSize> block;
        for (size_t index = 0; index < blockSize; ++index) {
            ored |= units[start + index];
            block[index] = char(units[start + index]);
        }
        std::memcpy(bytes.data() + start, block.data(), blockSize);
    }
    for (; start < size; ++start) {
        ored |= units[start];
        bytes[start] = char(units[start]);
    }
    return ored < 0x80 ? bytes : text.toStdString();
}

} // namespace duzudevi
