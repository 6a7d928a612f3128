#include "Core/Approvals/RunCommandJson.h"

namespace vosk::MacApprovals::RunCommandJson {

using duzudevi::Json;

Json encode(const Grant& grant)
{
    Json variables = Json::object();
    for (auto variable = grant.variables.cbegin(); variable != grant.variables.cend(); ++variable)
        variables[variable.key().toStdString()] = variable.value().toStdString();
    return Json{{"command", grant.payload.toStdString()}, {"variables", std::move(variables)}};
}

std::optional<Grant> decode(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    const auto command = value.find("command");
    const auto variables = value.find("variables");
    if (command == value.end() || !command->is_string() || variables == value.end() || !variables->is_object())
        return std::nullopt;
    QMap<QString, QString> read;
    for (const auto& [name, text] : variables->items()) {
        if (!text.is_string())
            return std::nullopt;
        read.insert(QString::fromStdString(name), QString::fromStdString(text.get<std::string>()));
    }
    return Grant::runCommand(QString::fromStdString(command->get<std::string>()), std::move(read));
}

} // namespace vosk::MacApprovals::RunCommandJson
