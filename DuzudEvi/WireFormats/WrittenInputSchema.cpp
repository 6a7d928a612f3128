/*
 * Parses a tool's schema text on the first call of tree, with an empty object schema in place of
 * unusable text.
 */
#include "WireFormats/WrittenInputSchema.h"

#include "Json/JsonDecodeError.h"

namespace duzudevi {

namespace {

Json schemaFromText(const QByteArray& text)
{
    try {
        Json schema = JsonText::parse(text, WrittenInputSchema::maxDepth);
        if (schema.is_object())
            return schema;
    } catch (const JsonDecodeError&) {
    } catch (const Json::exception&) {
    }
    return Json{{"type", "object"}, {"properties", Json::object()}};
}

} // namespace

WrittenInputSchema::WrittenInputSchema(QByteArray text)
    : m_text(std::move(text))
{
}

const Json& WrittenInputSchema::tree() const
{
    // Threads that arrive during the first read wait for it. The tree is not written again
    // afterwards, so the returned reference stays valid as long as this object.
    std::call_once(m_read, [this] { m_tree = schemaFromText(m_text); });
    return m_tree;
}

} // namespace duzudevi
