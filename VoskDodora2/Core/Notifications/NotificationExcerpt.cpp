#include "Core/Notifications/NotificationExcerpt.h"

#include <QTextBoundaryFinder>

namespace vosk {

namespace {

// A cut this far back at most, to end on a whole word.
constexpr qsizetype wordSearchLength = 40;

// The position after the first `count` user-perceived characters, or -1 when the text has no more than that.
qsizetype positionAfterCharacters(const QString& text, qsizetype count)
{
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype position = 0;
    for (qsizetype counted = 0; counted < count; ++counted) {
        position = characters.toNextBoundary();
        if (position < 0 || position >= text.size())
            return -1;
    }
    return position;
}

// The last blank in the final stretch before `end`, else `end` itself.
qsizetype wordEndBefore(const QString& text, qsizetype end)
{
    for (qsizetype position = end; position > 0 && position >= end - wordSearchLength; --position) {
        if (text.at(position) == u' ')
            return position;
    }
    return end;
}

} // namespace

QString NotificationExcerpt::of(const QString& body)
{
    const QString text = body.simplified();
    const qsizetype limit = positionAfterCharacters(text, maximumLength);
    if (limit < 0)
        return text;
    QString excerpt = text.left(wordEndBefore(text, limit));
    while (!excerpt.isEmpty() && (excerpt.back().isSpace() || excerpt.back().isPunct()))
        excerpt.chop(1);
    return excerpt + QStringLiteral("\u2026");
}

} // namespace vosk
