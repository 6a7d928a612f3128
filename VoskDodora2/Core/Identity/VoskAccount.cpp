/*
 * Reads an account from JSON and writes it back. Reading is all or nothing: a missing or unusable
 * id, or an e-mail or name of the wrong type, gives none.
 */
#include "Core/Identity/VoskAccount.h"

namespace vosk {

namespace {

// Absent or null gives none; another type fails the whole account.
bool readOptionalText(const duzudevi::Json& json, const char* key, std::optional<QString>& into)
{
    const auto member = json.find(key);
    if (member == json.end() || member->is_null())
        return true;
    // False means a wrong type, not an absent value; absence returns true and leaves the target as
    // it was.
    if (!member->is_string())
        return false;
    into = QString::fromStdString(member->get<std::string>());
    return true;
}

std::optional<QString> idText(const duzudevi::Json& id)
{
    if (id.is_number_integer())
        return QString::number(id.get<qint64>());
    if (id.is_number_unsigned())
        return QString::number(id.get<quint64>());
    if (id.is_string())
        return QString::fromStdString(id.get<std::string>());
    // Fractions, booleans, null and containers can't serve as an id.
    return std::nullopt;
}

} // namespace

std::optional<VoskAccount> VoskAccount::fromJson(const duzudevi::Json& json)
{
    if (!json.is_object())
        return std::nullopt;
    const auto id = json.find("id");
    if (id == json.end())
        return std::nullopt;
    VoskAccount account;
    const std::optional<QString> text = idText(*id);
    if (!text)
        return std::nullopt;
    account.id = *text;
    if (!readOptionalText(json, "email", account.email) || !readOptionalText(json, "name", account.name))
        return std::nullopt;
    return account;
}

duzudevi::Json VoskAccount::toJson() const
{
    // The id is written as text, so one read from the number 42 goes out as "42", which fromJson
    // reads back to an equal account.
    duzudevi::Json json = {{"id", id.toStdString()}};
    if (email)
        json["email"] = email->toStdString();
    if (name)
        json["name"] = name->toStdString();
    return json;
}

} // namespace vosk
