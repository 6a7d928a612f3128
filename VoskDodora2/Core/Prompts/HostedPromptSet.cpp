/*
 * Turns a set of prompt texts into JSON and back, with the "blocks" object read by a function of
 * its own so that an answer without an app version can use it too.
 */
#include "Core/Prompts/HostedPromptSet.h"

namespace vosk {

std::map<QString, QString> HostedPromptSet::blocksOf(const duzudevi::JsonObjectReader& object)
{
    std::map<QString, QString> texts;
    const duzudevi::JsonValueReader value = object.required("blocks");
    const duzudevi::JsonObjectReader blocks = value.asObject();
    for (const auto& item : value.json().items())
        texts.emplace(QString::fromStdString(item.key()), blocks.get<QString>(item.key()));
    return texts;
}

HostedPromptSet HostedPromptSet::fromJson(const duzudevi::JsonObjectReader& object)
{
    return {object.get<QString>("stamp"), object.get<QString>("appVersion"), blocksOf(object)};
}

duzudevi::Json HostedPromptSet::toJson() const
{
    // Starting from an explicit object makes a set without blocks write {} instead of null.
    duzudevi::Json texts = duzudevi::Json::object();
    for (const auto& [name, text] : blocks)
        texts[name.toStdString()] = text.toStdString();
    return {{"appVersion", appVersion.toStdString()}, {"blocks", texts}, {"stamp", stamp.toStdString()}};
}

} // namespace vosk
