/*
 * Writes a launch command's grant as a JSON object and reads two forms of it back. The key
 * "variables" decides the reading: with it the values are digested, without it names and digest
 * must be there. Only the digest form is written, so a grant read from the earlier form and
 * written again loses its values. One wrong entry makes the whole object give none, rather than a
 * grant with fewer variables.
 */
#include "Core/Approvals/RunCommandJson.h"

#include <QRegularExpression>

namespace vosk::MacApprovals::RunCommandJson {

using duzudevi::Json;

namespace {

std::optional<QString> textAt(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

// The earlier form: the values themselves, digested as they are read.
std::optional<Grant> decodeWithValues(const QString& command, const Json& variables)
{
    if (!variables.is_object())
        return std::nullopt;
    QMap<QString, QString> read;
    for (const auto& [name, text] : variables.items()) {
        if (!text.is_string())
            return std::nullopt;
        read.insert(QString::fromStdString(name), QString::fromStdString(text.get<std::string>()));
    }
    // An empty "variables" object gives a grant without variables, equal to one made from the
    // command's text alone.
    return Grant::runCommand(command, read);
}

std::optional<Grant> decodeWithDigest(const QString& command, const Json& value)
{
    // The anchors hold the whole text; "$" would also let a line break at the end pass. Only lower
    // case is taken, as VariablesDigest writes it, since digests are compared as text.
    static const QRegularExpression sha256(QStringLiteral("\\A[0-9a-f]{64}\\z"));
    const std::optional<QString> digest = textAt(value, "variablesDigest");
    const auto names = value.find("variableNames");
    if (!digest || !sha256.match(*digest).hasMatch() || names == value.end() || !names->is_array() || names->empty())
        return std::nullopt;
    QStringList read;
    for (const Json& name : *names) {
        if (!name.is_string())
            return std::nullopt;
        read.append(QString::fromStdString(name.get<std::string>()));
    }
    return Grant::runCommandWithDigest(command, read, *digest);
}

} // namespace

Json encode(const Grant& grant)
{
    Json names = Json::array();
    for (const QString& name : grant.variableNames)
        names.push_back(name.toStdString());
    return Json{{"command", grant.payload.toStdString()}, {"variableNames", std::move(names)},
                {"variablesDigest", grant.variablesDigest.toStdString()}};
}

std::optional<Grant> decode(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    const std::optional<QString> command = textAt(value, "command");
    if (!command)
        return std::nullopt;
    // An object with both forms is read by its values. The key must be known to exist before the
    // lookup, because a constant object cannot add a missing one.
    if (holdsValues(value))
        return decodeWithValues(*command, value["variables"]);
    return decodeWithDigest(*command, value);
}

bool holdsValues(const Json& value)
{
    return value.is_object() && value.contains("variables");
}

} // namespace vosk::MacApprovals::RunCommandJson
