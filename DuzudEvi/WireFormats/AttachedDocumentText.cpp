#include "WireFormats/AttachedDocumentText.h"

#include "Text/PdfText.h"

#include <QStringDecoder>
#include <QTextBoundaryFinder>

namespace duzudevi::AttachedDocumentText {

namespace {

std::optional<QString> strictUtf8(const QByteArray& data)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The document's text before trimming: a PDF's page text, anything else's
// bytes as UTF-8.
std::optional<QString> documentText(const QByteArray& data, const QString& mediaType)
{
    if (mediaType.toLower() == QStringLiteral("application/pdf"))
        return PdfText::text(data);
    return strictUtf8(data);
}

// The position after `limit` user-perceived characters, or none when the
// text has no more than that.
std::optional<qsizetype> cutPosition(const QString& text, qsizetype limit)
{
    // A character is at least one UTF-16 unit, so a short text needs no count.
    if (text.size() <= limit)
        return std::nullopt;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype characters = 0;
    while (finder.toNextBoundary() != -1) {
        if (++characters == limit)
            return finder.position() < text.size() ? std::optional(finder.position()) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> text(const QByteArray& data, const QString& mediaType, qsizetype limit)
{
    const auto decoded = documentText(data, mediaType);
    if (!decoded)
        return std::nullopt;
    QString body = decoded->trimmed();
    if (body.isEmpty())
        return std::nullopt;
    QString truncationNote;
    if (const auto cut = cutPosition(body, limit)) {
        body.truncate(*cut);
        truncationNote = QStringLiteral("\n\n[Document truncated after %1 characters.]").arg(limit);
    }
    return QStringLiteral("<attached_document mime_type=\"") + mediaType + QStringLiteral("\">\n") + body
           + truncationNote + QStringLiteral("\n</attached_document>");
}

} // namespace duzudevi::AttachedDocumentText
