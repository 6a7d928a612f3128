#include "RADurerirEdad/Text/ConcatenatedJson.h"

#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"

namespace radureriredad {

namespace {

// False when the document is no object and the scan stops without an error.
bool mergeDocument(QStringView document, duzudevi::Json& merged)
{
    duzudevi::Json parsed = duzudevi::JsonText::parse(document.toUtf8());
    if (!parsed.is_object() && !parsed.is_array())
        throw duzudevi::JsonDecodeError(QString(), QStringLiteral("the top level is neither an object nor an array"));
    if (!parsed.is_object())
        return false;
    for (auto& [key, value] : parsed.items())
        merged[key] = std::move(value);
    return true;
}

// A character counts as one user-perceived character: a brace or quote that a
// combining mark or joiner extends is part of another character and no
// structure, and CR LF is one character, not a line feed.
bool extendsPrevious(QChar next) { return next.isMark() || next.unicode() == 0x200D; }

} // namespace

duzudevi::Json parseConcatenatedJson(const QString& text)
{
    duzudevi::Json merged = duzudevi::Json::object();
    bool escaped = false;
    bool inString = false;
    int depth = 0;
    // Where the document being read begins: documents are parsed where they
    // lie in the text, the line feeds outside strings (JSON white space) kept.
    qsizetype documentStart = 0;
    for (qsizetype position = 0; position < text.size(); ++position) {
        const QChar character = text.at(position);
        const bool extended = position + 1 < text.size() && extendsPrevious(text.at(position + 1));
        const bool crlf = character == u'\r' && position + 1 < text.size() && text.at(position + 1) == u'\n';
        qsizetype last = position;
        if (extended || crlf) {
            // The whole cluster is one plain character.
            while (last + 1 < text.size() && (extendsPrevious(text.at(last + 1)) || (crlf && last == position)))
                ++last;
        }
        const bool plain = extended || crlf;
        if (escaped) {
            escaped = false;
        } else if (!plain) {
            if (!inString && character == u'\n') {
                if (depth == 0)
                    documentStart = position + 1;
                continue;
            }
            if (!inString && character == u'{')
                ++depth;
            else if (!inString && character == u'}')
                --depth;
            if (character == u'\\')
                escaped = true;
            else if (character == u'"')
                inString = !inString;
        }
        position = last;
        if (depth == 0) {
            if (!mergeDocument(QStringView(text).mid(documentStart, position + 1 - documentStart), merged))
                break;
            documentStart = position + 1;
        }
    }
    return merged;
}

} // namespace radureriredad
