/*
 * Converts the signed-in account to and from its stored JSON and derives the commit author's name
 * and address from it. toJson() and fromJson() must agree on keys and types, or an account already
 * stored can no longer be read.
 */
#include "GitHubAuth/GitHubAccount.h"

#include "Foundation/BlankTrimming.h"
#include "Json/JsonText.h"
#include "Json/UntypedJson.h"

namespace duzudevi {

namespace {

const QString noreplyDomain = QStringLiteral("users.noreply.github.com");

} // namespace

QString GitHubAccount::authorName() const
{
    // The trimmed copy serves only the test; a name such as " Ann " is returned with its spaces.
    if (name && !trimmedOfSpacesAndTabs(*name).isEmpty())
        return *name;
    return login;
}

QString GitHubAccount::noreplyEmail() const
{
    return QString::number(id) + u'+' + login + u'@' + noreplyDomain;
}

QByteArray GitHubAccount::toJson() const
{
    Json object = Json::object();
    object["id"] = id;
    object["login"] = login.toStdString();
    if (name)
        object["name"] = name->toStdString();
    return JsonText::compact(object);
}

std::optional<GitHubAccount> GitHubAccount::fromJson(const QByteArray& json)
{
    const std::optional<Json> object = JsonText::parseObject(json);
    if (!object)
        return std::nullopt;
    const Json* id = UntypedJson::member(*object, "id");
    const std::optional<qint64> number = id ? UntypedJson::wholeNumber(*id) : std::nullopt;
    const std::optional<QString> login = UntypedJson::stringMember(*object, "login");
    if (!number || !login)
        return std::nullopt;
    GitHubAccount account{.id = *number, .login = *login, .name = std::nullopt};
    // An absent or null name is accepted, but one of another type, such as a number, rejects the
    // whole object instead of being dropped.
    if (const Json* name = UntypedJson::member(*object, "name"); name && !name->is_null()) {
        if (!name->is_string())
            return std::nullopt;
        account.name = UntypedJson::text(*name);
    }
    return account;
}

} // namespace duzudevi
