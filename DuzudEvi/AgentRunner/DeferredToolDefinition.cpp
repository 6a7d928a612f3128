/*
 * Builds the shared contents of a tool definition, with the name read once at construction, and
 * turns whichever form was kept back into a dictionary when one is asked for or compared.
 */
#include "AgentRunner/DeferredToolDefinition.h"

#include <string>

namespace duzudevi {

namespace {

std::optional<QString> textNameOf(const Json& definition)
{
    if (!definition.is_object())
        return std::nullopt;
    const auto name = definition.find("name");
    if (name == definition.end() || !name->is_string())
        return std::nullopt;
    return QString::fromStdString(name->get_ref<const std::string&>());
}

} // namespace

// Braced initialisers run from left to right, so the name is read before the dictionary is moved
// away; swapping the two would read a moved-from value.
DeferredToolDefinition::DeferredToolDefinition(Json definition)
    : m_contents(std::make_shared<const Contents>(Contents{textNameOf(definition), std::move(definition)}))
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
    return Json{
        {"name", *m_contents->name},
        {"description", written.description},
        {"input_schema", written.inputSchema->tree()},
    };
}

bool DeferredToolDefinition::operator==(const DeferredToolDefinition& other) const
{
    // Copies that share their contents are equal at once; only others pay for building both
    // dictionaries.
    return m_contents == other.m_contents || json() == other.json();
}

} // namespace duzudevi
