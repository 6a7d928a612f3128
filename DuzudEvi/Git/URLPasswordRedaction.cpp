#include "Git/URLPasswordRedaction.h"

#include <QRegularExpression>

namespace duzudevi {

QString withURLPasswordsRedacted(const QString& text)
{
    // scheme "://" user ":" password "@": a password cannot hold "/" or "@"
    // unescaped, nor white space.
    static const QRegularExpression userInfoPassword(
        QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.\-]*://[^/\s:@]*):[^/\s@]*@)"));
    QString redacted = text;
    redacted.replace(userInfoPassword, QStringLiteral("\\1:***@"));
    return redacted;
}

} // namespace duzudevi
