#include "Json/JsonText.h"

#include "Json/JsonDecodeError.h"

namespace duzudevi::JsonText {

namespace {

// One pass over the bytes, skipping string contents, so the depth check costs
// far less than the parse it protects.
int nestingDepth(QByteArrayView text, int stopAbove)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char byte : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (byte == '\\')
                escaped = true;
            else if (byte == '"')
                inString = false;
            continue;
        }
        switch (byte) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            deepest = std::max(deepest, ++depth);
            if (deepest > stopAbove)
                return deepest;
            break;
        case ']':
        case '}':
            --depth;
            break;
        default:
            break;
        }
    }
    return deepest;
}

} // namespace

Json parse(QByteArrayView text, int maxDepth)
{
    if (nestingDepth(text, maxDepth) > maxDepth)
        throw JsonDecodeError({}, QStringLiteral("the JSON text is nested more than %1 levels deep").arg(maxDepth));
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& error) {
        // Also a number beyond a double's range, which the parser reports as out of range.
        throw JsonDecodeError({}, QStringLiteral("the text is not valid JSON (%1)").arg(QString::fromUtf8(error.what())));
    }
}

QByteArray compact(const Json& value)
{
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

QByteArray pretty(const Json& value)
{
    const std::string text = value.dump(2, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace duzudevi::JsonText
