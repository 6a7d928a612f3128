/*
 * Turns text into one shell word, with quotes unless each character may stand bare.
 */
#include "Core/Shell/ShellQuoting.h"

#include <algorithm>

namespace vosk::ShellQuoting {
namespace {

bool isBareCharacter(QChar c)
{
    return c.isLetterOrNumber() || QStringView(u"_@%+=:,./-").contains(c);
}

} // namespace

QString quoted(const QString& text)
{
    QString inner = text;
    // Closes the quotes, adds an escaped apostrophe and reopens them: it's becomes 'it'\''s'.
    inner.replace(QStringLiteral("'"), QStringLiteral("'\\''"));
    return u'\'' + inner + u'\'';
}

QString word(const QString& text)
{
    if (!text.isEmpty() && std::all_of(text.begin(), text.end(), isBareCharacter))
        return text;
    return quoted(text);
}

} // namespace vosk::ShellQuoting
