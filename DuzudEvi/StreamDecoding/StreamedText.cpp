#include "StreamDecoding/StreamedText.h"

#include <QByteArrayView>
#include <algorithm>
#include <cstdint>

namespace duzudevi {

namespace {

// The UTF-16 units of valid UTF-8: one per character, two for a character
// of four bytes. Each block is counted into one byte, which the compiler
// does sixteen bytes at a time; a byte adds two at most.
qsizetype utf16Length(std::string_view utf8)
{
    constexpr size_t blockBytes = 127;
    qsizetype units = 0;
    for (size_t start = 0; start < utf8.size(); start += blockBytes) {
        const size_t end = std::min(utf8.size(), start + blockBytes);
        uint8_t blockUnits = 0;
        for (size_t index = start; index < end; ++index) {
            const auto value = static_cast<unsigned char>(utf8[index]);
            blockUnits += uint8_t((value & 0xC0) != 0x80) + uint8_t(value >= 0xF0);
        }
        units += blockUnits;
    }
    return units;
}

} // namespace

void StreamedText::append(std::string_view utf8)
{
    const QByteArrayView bytes(utf8.data(), qsizetype(utf8.size()));
    if (bytes.isValidUtf8()) {
        m_pendingUtf8.append(utf8);
        m_size += utf16Length(utf8);
        return;
    }
    // A piece that is not UTF-8 is converted on its own, as it always was,
    // so its replacement characters never depend on the pieces around it.
    convertPendingPieces();
    m_text.append(QString::fromUtf8(bytes));
    m_size = m_text.size();
}

const QString& StreamedText::text() const
{
    convertPendingPieces();
    return m_text;
}

void StreamedText::convertPendingPieces() const
{
    if (m_pendingUtf8.empty())
        return;
    m_text.append(QString::fromUtf8(m_pendingUtf8.data(), qsizetype(m_pendingUtf8.size())));
    m_pendingUtf8.clear();
}

} // namespace duzudevi
