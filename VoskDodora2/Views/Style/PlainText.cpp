/*
 * Escapes text for the markup Qt would otherwise read into it.
 */
#include "Views/Style/PlainText.h"

#include <QTextDocument>

namespace vosk::PlainText {

QString withoutMnemonics(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString toolTip(const QString& text)
{
    // Qt shows no tooltip for empty text; wrapped in markup it would no longer be empty.
    if (text.isEmpty())
        return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

} // namespace vosk::PlainText
