/*
 * Holds a tool definition in one of two forms behind a shared pointer and builds a dictionary from
 * the written form only when json is called.
 */
#include "WireFormats/DeferredToolDefinition.h"

#include "Json/UntypedJson.h"

namespace duzudevi {

// Braced initializers run left to right, so the name is read before the definition is moved from;
// swapping the two members would read a moved-from value.
DeferredToolDefinition::DeferredToolDefinition(Json definition)
    : m_contents(std::make_shared<const Contents>(
          Contents{UntypedJson::stringMember(definition, "name"), std::move(definition)}))
{
}

DeferredToolDefinition::DeferredToolDefinition(QString name, QString description,
                                               std::shared_ptr<const WrittenInputSchema> inputSchema)
    : m_contents(std::make_shared<const Contents>(
          Contents{std::move(name), Written{std::move(description), std::move(inputSchema)}}))
{
}

Json DeferredToolDefinition::json() const
{
    if (const Json* dictionary = std::get_if<Json>(&m_contents->form))
        return *dictionary;
    const Written& written = std::get<Written>(m_contents->form);
    // The name is always set here, because the constructor for the written form takes a plain
    // QString.
    return Json{
        {"name", *m_contents->name},
        {"description", written.description},
        {"input_schema", written.inputSchema->tree()},
    };
}

bool DeferredToolDefinition::operator==(const DeferredToolDefinition& other) const
{
    // Definitions sharing contents are equal at once, which spares building both dictionaries.
    return m_contents == other.m_contents || json() == other.json();
}

} // namespace duzudevi
