/*
 * Cuts the host out of a URL by plain text steps. The scheme is checked first, then the authority
 * is narrowed from both ends: the path, query and fragment go, then the user part, then the port.
 * SameHostCheck compares the results as they are.
 */
#include "Feed/UrlHostText.h"

namespace tarnwick::updater {
namespace {

bool isAsciiLetter(QChar character)
{
    return (character >= u'a' && character <= u'z') || (character >= u'A' && character <= u'Z');
}

// A scheme begins with a letter and goes on with letters, digits, plus, minus or dot, in ASCII
// only.
bool isScheme(QStringView text)
{
    if (text.isEmpty() || !isAsciiLetter(text.front()))
        return false;
    for (const QChar character : text) {
        const bool isDigit = character >= u'0' && character <= u'9';
        if (!(isAsciiLetter(character) || isDigit || character == u'+' || character == u'-' || character == u'.'))
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> urlHostText(const QString& url)
{
    const qsizetype colon = url.indexOf(QLatin1Char(':'));
    // The first colon must end a valid scheme and be followed by two slashes, so "mailto:a" and
    // "/path" have no host.
    if (colon <= 0 || !isScheme(QStringView(url).left(colon)) || !QStringView(url).mid(colon + 1).startsWith(u"//"))
        return std::nullopt;
    QStringView authority = QStringView(url).mid(colon + 3);
    for (const QChar end : {u'/', u'?', u'#'}) {
        const qsizetype at = authority.indexOf(end);
        if (at >= 0)
            authority = authority.left(at);
    }
    // The last @ ends the user part, so one inside the user's name or password doesn't cut too
    // early.
    const qsizetype userEnd = authority.lastIndexOf(u'@');
    if (userEnd >= 0)
        authority = authority.mid(userEnd + 1);
    QStringView host = authority;
    // An IPv6 address has colons of its own, so its closing bracket is found instead of the first
    // colon: "[::1]:8443" gives "[::1]", brackets kept. Without a closing bracket there is no
    // host.
    if (authority.startsWith(u'[')) {
        const qsizetype bracket = authority.indexOf(u']');
        if (bracket < 0)
            return std::nullopt;
        host = authority.left(bracket + 1);
    } else if (const qsizetype portStart = authority.indexOf(u':'); portStart >= 0) {
        host = authority.left(portStart);
    }
    if (host.isEmpty())
        return std::nullopt;
    return host.toString();
}

} // namespace tarnwick::updater
