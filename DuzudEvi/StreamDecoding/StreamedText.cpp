#include "StreamDecoding/StreamedText.h"

#include <QByteArrayView>
#include <cstdint>
#include <cstring>

namespace duzudevi {

namespace {

// Sixteen bytes as one value, compared all at once with the processor's
// vector instructions (SSE2 on x86-64, NEON on ARM).
using SixteenBytes = signed char __attribute__((vector_size(16)));

// How many of the lanes of a comparison's result are set, those below
// `from` left out: the set lanes' low bits summed by one multiplication for
// each half.
int setLanes(SixteenBytes marked, int from)
{
    uint64_t halves[2];
    std::memcpy(halves, &marked, sizeof halves);
    if (from >= 8) {
        halves[1] &= ~uint64_t(0) << (8 * (from - 8));
        halves[0] = 0;
    } else if (from > 0) {
        halves[0] &= ~uint64_t(0) << (8 * from);
    }
    constexpr uint64_t lowBits = 0x0101010101010101;
    return int(((halves[0] & lowBits) * lowBits) >> 56) + int(((halves[1] & lowBits) * lowBits) >> 56);
}

// The UTF-16 units of sixteen bytes of valid UTF-8 from lane `from` on: one
// for each byte that starts a character (any but 0x80 to 0xBF, which are
// below -64 as signed bytes), one more for each that starts a character of
// four bytes (0xF0 and up, -16 to -1).
int utf16UnitsOf(const char* bytes, int from)
{
    SixteenBytes chunk;
    std::memcpy(&chunk, bytes, sizeof chunk);
    return setLanes(chunk >= -64, from) + setLanes((chunk >= -16) & (chunk < 0), from);
}

int utf16UnitsOf(char byte)
{
    const auto value = static_cast<signed char>(byte);
    return int(value >= -64) + int(value >= -16 && value < 0);
}

// The UTF-16 units of valid UTF-8: one per character, two for a character
// of four bytes. The last sixteen bytes overlap those before, whose lanes
// are left out.
qsizetype utf16Length(std::string_view utf8)
{
    const char* bytes = utf8.data();
    const size_t size = utf8.size();
    if (size < 16) {
        qsizetype units = 0;
        for (const char byte : utf8)
            units += utf16UnitsOf(byte);
        return units;
    }
    qsizetype units = 0;
    size_t position = 0;
    for (; position + 16 <= size; position += 16)
        units += utf16UnitsOf(bytes + position, 0);
    if (position < size)
        units += utf16UnitsOf(bytes + size - 16, int(16 - (size - position)));
    return units;
}

} // namespace

bool StreamedText::append(std::string_view utf8)
{
    const QByteArrayView bytes(utf8.data(), qsizetype(utf8.size()));
    if (bytes.isValidUtf8()) {
        appendCheckedUtf8(utf8);
        return true;
    }
    // A piece that is not UTF-8 is converted on its own, as it always was,
    // so its replacement characters never depend on the pieces around it.
    convertPendingPieces();
    m_text.append(QString::fromUtf8(bytes));
    m_size = m_text.size();
    return false;
}

void StreamedText::appendCheckedUtf8(std::string_view utf8)
{
    m_utf8.append(utf8.data(), qsizetype(utf8.size()));
}

qsizetype StreamedText::size() const
{
    const QByteArrayView utf8 = m_utf8.view();
    if (m_countedBytes < utf8.size()) {
        m_size += utf16Length(std::string_view(utf8.data() + m_countedBytes, size_t(utf8.size() - m_countedBytes)));
        m_countedBytes = utf8.size();
    }
    return m_size;
}

const QString& StreamedText::text() const
{
    convertPendingPieces();
    return m_text;
}

void StreamedText::convertPendingPieces() const
{
    const QByteArrayView utf8 = m_utf8.view();
    if (m_convertedBytes >= utf8.size())
        return;
    m_text.append(QString::fromUtf8(utf8.sliced(m_convertedBytes)));
    m_size = m_text.size();
    if (m_keeping == Utf8Keeping::always) {
        m_convertedBytes = utf8.size();
        m_countedBytes = utf8.size();
    } else {
        m_utf8.clear();
        m_countedBytes = 0;
    }
}

} // namespace duzudevi
