/*
 * Turns the text of the always-allowed file into grants and back. Decoding reads the five parts
 * separately, checks them together and only then builds the list, so damage in one part rejects
 * the whole file. Encoding sorts the grants by kind into the same parts, with run commands split
 * by whether they carry variables. A separate check looks only at the stored variable values,
 * without needing the other parts to decode.
 */
#include "Core/Approvals/AlwaysAllowedFile.h"

#include "Core/Approvals/RunCommandJson.h"
#include "Json/JsonText.h"

#include <QStringList>

#include <algorithm>

namespace vosk::AlwaysAllowedFile {

namespace {

using duzudevi::Json;
using MacApprovals::Grant;

// One wrong item spoils the list: ["a", 1] gives none, not ["a"], so damage is not taken for a
// shorter list.
std::optional<QStringList> stringList(const Json& object, const char* key)
{
    const auto list = object.find(key);
    if (list == object.end() || !list->is_array())
        return std::nullopt;
    QStringList texts;
    for (const Json& item : *list) {
        if (!item.is_string())
            return std::nullopt;
        texts.append(QString::fromStdString(item.get<std::string>()));
    }
    return texts;
}

// Absent and null are an empty list: files written before the list was.
std::optional<QStringList> optionalStringList(const Json& object, const char* key)
{
    const auto list = object.find(key);
    if (list == object.end() || list->is_null())
        return QStringList();
    return stringList(object, key);
}

// Absent and null are none; an entry that is not a run command with its
// variables is damage.
std::optional<QList<Grant>> runCommandsWithVariables(const Json& object)
{
    const auto list = object.find("runCommandsWithVariables");
    if (list == object.end() || list->is_null())
        return QList<Grant>();
    if (!list->is_array())
        return std::nullopt;
    QList<Grant> grants;
    for (const Json& item : *list) {
        std::optional<Grant> grant = MacApprovals::RunCommandJson::decode(item);
        if (!grant)
            return std::nullopt;
        grants.append(std::move(*grant));
    }
    return grants;
}

// Absent and null mean no network grant; anything but a boolean is damage.
std::optional<bool> networkFlag(const Json& object)
{
    const auto flag = object.find("network");
    if (flag == object.end() || flag->is_null())
        return false;
    if (!flag->is_boolean())
        return std::nullopt;
    return flag->get<bool>();
}

// The payloads of the grants of that kind without variables.
Json stringArray(const QList<Grant>& grants, Grant::Kind kind)
{
    Json array = Json::array();
    for (const Grant& grant : grants) {
        // A run command with variables is left out here and written by
        // runCommandsWithVariablesArray; in this list it would be read back as a grant without
        // variables.
        if (grant.kind == kind && !grant.hasVariables())
            array.push_back(grant.payload.toStdString());
    }
    return array;
}

Json runCommandsWithVariablesArray(const QList<Grant>& grants)
{
    Json array = Json::array();
    for (const Grant& grant : grants) {
        if (grant.kind == Grant::Kind::runCommand && grant.hasVariables())
            array.push_back(MacApprovals::RunCommandJson::encode(grant));
    }
    return array;
}

} // namespace

std::optional<QList<Grant>> decode(const QByteArray& bytes)
{
    const std::optional<Json> parsed = duzudevi::JsonText::parseObject(bytes);
    if (!parsed)
        return std::nullopt;
    const Json& top = *parsed;
    const std::optional<QStringList> folders = stringList(top, "folders");
    const std::optional<QStringList> commands = stringList(top, "commands");
    const std::optional<QStringList> runCommands = optionalStringList(top, "runCommands");
    const std::optional<QList<Grant>> withVariables = runCommandsWithVariables(top);
    const std::optional<bool> network = networkFlag(top);
    // Absent optional parts hold an empty list or false by now, so a part without a value means
    // damage: "network": 1 rejects the file even when its lists are sound.
    if (!folders || !commands || !runCommands || !withVariables || !network)
        return std::nullopt;
    QList<Grant> grants;
    if (*network)
        grants.append(Grant::network());
    for (const QString& folder : *folders)
        grants.append(Grant::folder(folder));
    for (const QString& command : *commands)
        grants.append(Grant::command(command));
    for (const QString& command : *runCommands)
        grants.append(Grant::runCommand(command));
    grants.append(*withVariables);
    return grants;
}

bool holdsVariableValues(const QByteArray& bytes)
{
    const std::optional<Json> parsed = duzudevi::JsonText::parseObject(bytes);
    const auto list = parsed ? parsed->find("runCommandsWithVariables") : Json::const_iterator();
    // The missing object is tested first, as the default iterator in list must not be compared or
    // followed.
    if (!parsed || list == parsed->end() || !list->is_array())
        return false;
    return std::any_of(list->begin(), list->end(), MacApprovals::RunCommandJson::holdsValues);
}

// Order within a list is kept but order between lists is not: a command followed by a folder comes
// back from decode as the folder, then the command.
QByteArray encode(const QList<Grant>& grants)
{
    Json file = Json::object();
    file["folders"] = stringArray(grants, Grant::Kind::folder);
    file["commands"] = stringArray(grants, Grant::Kind::command);
    // An empty array leaves the key out, and decode reads the absent key as an empty list again.
    if (const Json runCommands = stringArray(grants, Grant::Kind::runCommand); !runCommands.empty())
        file["runCommands"] = runCommands;
    if (const Json withVariables = runCommandsWithVariablesArray(grants); !withVariables.empty())
        file["runCommandsWithVariables"] = withVariables;
    // The whole list is searched for one equal grant, so repeated network grants still give a
    // single flag.
    if (grants.contains(Grant::network()))
        file["network"] = true;
    return duzudevi::JsonText::pretty(file);
}

} // namespace vosk::AlwaysAllowedFile
