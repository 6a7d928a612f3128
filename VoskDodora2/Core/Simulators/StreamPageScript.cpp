/*
 * Writes the calls on the stream page as script text. Addresses, tokens, ids and arguments pass
 * through the quoting function, and the fill mode is reduced to one of two fixed calls.
 */
#include "Core/Simulators/StreamPageScript.h"

namespace vosk::StreamPageScript {

QString quoted(const QString& text)
{
    QString literal;
    literal.reserve(text.size() + 2);
    literal.append(QLatin1Char('\''));
    for (const QChar character : text) {
        const char16_t unit = character.unicode();
        switch (unit) {
        // An unescaped backslash at the end of the text would escape the closing quote and let the
        // literal run on.
        case u'\\':
            literal.append(QLatin1String("\\\\"));
            break;
        case u'\'':
            literal.append(QLatin1String("\\'"));
            break;
        case u'\n':
            literal.append(QLatin1String("\\n"));
            break;
        case u'\r':
            literal.append(QLatin1String("\\r"));
            break;
        default:
            // Line and paragraph separators end a line in older engines'
            // string literals; the other control characters are escaped so
            // that the script text stays printable.
            if (unit < 0x20 || unit == 0x2028 || unit == 0x2029 || unit == 0x7f)
                literal.append(QStringLiteral("\\u%1").arg(int(unit), 4, 16, QLatin1Char('0')));
            else
                literal.append(character);
        }
    }
    literal.append(QLatin1Char('\''));
    return literal;
}

QString rewrittenStreamAddress(const QString& url)
{
    QString rewritten = url;
    rewritten.replace(QLatin1String("https://"), QLatin1String("wss://"));
    rewritten.replace(QLatin1String("http://"), QLatin1String("ws://"));
    return rewritten;
}

QString startStream(const QString& rewrittenURL, const QString& token, std::chrono::milliseconds readyWithin)
{
    // All three values go into a single arg call, so a "%2" inside the address is not taken for a
    // placeholder.
    return QStringLiteral("startStream(%1, %2, %3)")
        .arg(quoted(rewrittenURL), quoted(token), QString::number(readyWithin.count()));
}

QString stopStream()
{
    return QStringLiteral("stopStream()");
}

QString setVideoFillMode(const QString& mode)
{
    return mode == u"cover" ? QStringLiteral("setVideoFillMode('cover')") : QStringLiteral("setVideoFillMode('contain')");
}

QString runRemoteCommand(const QString& id, const QStringList& arguments)
{
    // Id "7" with arguments ls and -l gives runRemoteCommand('7', ['ls', '-l']); no arguments give
    // an empty array.
    QStringList literals;
    for (const QString& argument : arguments)
        literals.append(quoted(argument));
    return QStringLiteral("runRemoteCommand(%1, [%2])").arg(quoted(id), literals.join(QLatin1String(", ")));
}

} // namespace vosk::StreamPageScript
