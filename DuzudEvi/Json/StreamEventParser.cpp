#include "Json/StreamEventParser.h"

#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "Json/StreamEventValue.h"

namespace duzudevi {

StreamEventParser::StreamEventParser()
    : m_parser(std::make_unique<simdjson::dom::parser>(SimdJson::parserWithDepthLimit(JsonText::defaultMaxDepth)))
{
}

StreamEventParser::~StreamEventParser() = default;

StreamEventValue StreamEventParser::parse(QByteArrayView text)
{
    if (const std::optional<simdjson::dom::element> root = SimdJson::parse(*m_parser, text))
        return StreamEventValue(*root);

    // JsonText judges what simdjson refuses, once bytes that are not UTF-8
    // have become U+FFFD: it throws for text that is not JSON or is nested
    // too deeply. What it reads but simdjson did not (an integer past 64 bits,
    // which becomes a double, or text right at the depth limit) is written
    // out again for simdjson.
    const QByteArray rewritten = JsonText::compact(JsonText::parse(QString::fromUtf8(text).toUtf8()));
    if (!m_rereadParser) {
        // One level more than the limit: simdjson counts a level that the rewritten text may use.
        m_rereadParser = std::make_unique<simdjson::dom::parser>(
            SimdJson::parserWithDepthLimit(JsonText::defaultMaxDepth + 1));
    }
    if (const std::optional<simdjson::dom::element> root = SimdJson::parse(*m_rereadParser, rewritten))
        return StreamEventValue(*root);
    throw JsonDecodeError({}, QStringLiteral("the event data could not be read"));
}

} // namespace duzudevi
