/*
 * Re-flows a message in one pass, collecting output lines in which an empty string stands for a
 * blank line.
 */
#include "Screens/Repositories/CommitMessageText.h"

#include <QRegularExpression>
#include <QStringList>

namespace vosk::CommitMessageText {

namespace {

// The index counts source lines, so 0 and 1 keep lines of their own.
bool startsNewParagraph(const QStringList& paragraphs, qsizetype index, const QString& line)
{
    return index <= 1 || paragraphs.isEmpty() || paragraphs.last().isEmpty() || isListItem(line);
}

} // namespace

// The marker needs white space after it: "1.5" and "-x" are no list items.
bool isListItem(const QString& line)
{
    static const QRegularExpression marker(QStringLiteral("^(?:[-*+\\x{2022}] |[0-9]+[.)]\\s)"));
    return marker.match(line).hasMatch();
}

QString display(const QString& message)
{
    // The pair comes first so that it counts as one break.
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\n|\\r"));
    const QStringList lines = message.trimmed().split(lineBreak);
    QStringList paragraphs;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString line = lines[index].trimmed();
        if (line.isEmpty()) {
            // "Fix", "", "a", "b", "- c" become "Fix", "", "a b", "- c".
            if (!paragraphs.isEmpty() && !paragraphs.last().isEmpty())
                paragraphs.append(QString());
            continue;
        }
        if (startsNewParagraph(paragraphs, index, line))
            paragraphs.append(line);
        else
            paragraphs.last() += u' ' + line;
    }
    return paragraphs.join(u'\n');
}

} // namespace vosk::CommitMessageText
