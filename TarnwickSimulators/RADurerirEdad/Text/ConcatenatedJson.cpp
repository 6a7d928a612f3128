#include "RADurerirEdad/Text/ConcatenatedJson.h"

#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"

#include <QTextBoundaryFinder>

namespace radureriredad {

namespace {

// The scan's state between characters (a character being one grapheme, so
// CR LF is one and a quote with a combining mark is no quote).
struct Scan {
    bool escaped = false;
    bool inString = false;
    int depth = 0;
    QString buffer;
};

// False when the document is no object and the scan stops without an error.
bool mergeDocument(const QString& document, duzudevi::Json& merged)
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

} // namespace

duzudevi::Json parseConcatenatedJson(const QString& text)
{
    duzudevi::Json merged = duzudevi::Json::object();
    Scan scan;
    scan.buffer.reserve(text.size());
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = graphemes.toNextBoundary();
        if (end < 0)
            end = text.size();
        const QStringView character = QStringView(text).mid(start, end - start);
        start = end;
        if (scan.escaped) {
            scan.escaped = false;
            scan.buffer.append(character);
            continue;
        }
        if (!scan.inString) {
            if (character == u"\n")
                continue;
            if (character == u"{")
                ++scan.depth;
            else if (character == u"}")
                --scan.depth;
        }
        if (character == u"\\")
            scan.escaped = true;
        else if (character == u"\"")
            scan.inString = !scan.inString;
        scan.buffer.append(character);
        if (scan.depth == 0) {
            if (!mergeDocument(scan.buffer, merged))
                break;
            scan.buffer.clear();
        }
    }
    return merged;
}

} // namespace radureriredad
