#include "Json/StreamEventParser.h"

#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "Json/StreamEventValue.h"

namespace duzudevi::StreamEventParser {

StreamEventValue parse(QByteArrayView text)
{
    thread_local simdjson::dom::parser parser = SimdJson::parserWithDepthLimit(JsonText::defaultMaxDepth);
    if (const std::optional<simdjson::dom::element> root = SimdJson::parse(parser, text))
        return StreamEventValue(*root);

    // JsonText judges what simdjson refuses, once bytes that are not UTF-8
    // have become U+FFFD: it throws for text that is not JSON or is nested
    // too deeply. What it reads but simdjson did not (an integer past 64 bits,
    // which becomes a double, or text right at the depth limit) is written
    // out again for a parser that allows one level more, the level simdjson
    // counts that the rewritten text may use.
    const QByteArray rewritten = JsonText::compact(JsonText::parse(QString::fromUtf8(text).toUtf8()));
    thread_local simdjson::dom::parser rereadParser = SimdJson::parserWithDepthLimit(JsonText::defaultMaxDepth + 1);
    if (const std::optional<simdjson::dom::element> root = SimdJson::parse(rereadParser, rewritten))
        return StreamEventValue(*root);
    throw JsonDecodeError({}, QStringLiteral("the event data could not be read"));
}

} // namespace duzudevi::StreamEventParser
