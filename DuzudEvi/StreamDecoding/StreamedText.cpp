#include "StreamDecoding/StreamedText.h"

#include <QByteArrayView>

namespace duzudevi {

namespace {

// The UTF-16 units of valid UTF-8: one per character, two for a character
// of four bytes.
qsizetype utf16Length(std::string_view utf8)
{
    qsizetype units = 0;
    for (const char byte : utf8) {
        const auto value = static_cast<unsigned char>(byte);
        units += qsizetype((value & 0xC0) != 0x80) + qsizetype(value >= 0xF0);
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
