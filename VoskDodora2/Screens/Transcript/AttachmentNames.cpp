/*
 * Turns file names into what the transcript shows, from the text alone and without opening a file.
 * The public functions share split(), so they agree on where an extension begins.
 */
#include "Screens/Transcript/AttachmentNames.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace vosk::AttachmentNames {

namespace {

struct SplitName {
    QString base;
    QString extension;
};

// The extension is what follows the last dot; a name without a dot has none.
SplitName split(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {fileName, {}};
    // "a.tar.gz" splits into "a.tar" and "gz"; ".profile" has an empty base and the extension
    // "profile".
    return {fileName.left(dot), fileName.mid(dot + 1)};
}

bool isStandardUuid(const QString& text)
{
    static const QRegularExpression uuid(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return uuid.match(text).hasMatch();
}

// Positions where each of the text's characters, as a reader sees them, begins.
QList<qsizetype> characterStarts(const QString& text)
{
    QList<qsizetype> starts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The boundary at the end of the text begins no character, so it is left out; an empty text
    // gives an empty list.
    for (qsizetype position = 0; position >= 0 && position < text.size(); position = finder.toNextBoundary())
        starts.append(position);
    return starts;
}

} // namespace

QString storedDocumentDisplayName(const QString& fileName)
{
    const auto [base, extension] = split(fileName);
    if (base.startsWith(QStringLiteral("vosk_doc_"))) {
        const QStringList parts = base.split(QLatin1Char('_'));
        for (qsizetype index = 0; index < parts.size(); ++index) {
            // A UUID holds hyphens but no underscores, so it survives the split as one part; the
            // prefix's own parts fail this test and are passed over.
            if (!isStandardUuid(parts[index]))
                continue;
            // Joining again keeps underscores that belong to the name, as in "my_file". With
            // nothing after the UUID the generic name below is used.
            const QString name = parts.mid(index + 1).join(QLatin1Char('_'));
            if (!name.isEmpty())
                return extension.isEmpty() ? name : name + QLatin1Char('.') + extension;
            break;
        }
    }
    return extension.isEmpty() ? fileName : QStringLiteral("document.") + extension;
}

QString abbreviatedFileName(const QString& fileName, int maximumBaseLength)
{
    const auto [base, extension] = split(fileName);
    const QList<qsizetype> starts = characterStarts(base);
    if (starts.size() <= qMax(0, maximumBaseLength))
        return fileName;
    // The limit counts neither the dots nor the extension: at 4, "holiday.png" becomes
    // "holi...png". The index is valid because the early return leaves only bases with more
    // characters than the limit.
    return base.left(starts[qMax(0, maximumBaseLength)]) + QStringLiteral("...") + extension;
}

QString documentSymbolName(const QString& fileName)
{
    const QString extension = split(fileName).extension.toLower();
    if (extension == QLatin1String("pdf"))
        return QStringLiteral("doc.richtext");
    if (extension == QLatin1String("txt"))
        return QStringLiteral("doc.plaintext");
    return QStringLiteral("doc.fill");
}

} // namespace vosk::AttachmentNames
