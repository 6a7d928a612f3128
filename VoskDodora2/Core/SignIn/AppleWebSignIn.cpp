#include "Core/SignIn/AppleWebSignIn.h"

#include "Core/Backend/BackendConfiguration.h"
#include "Core/Backend/VoskAuthError.h"
#include "Foundation/HttpAddress.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"
#include "Core/SignIn/BrowserSignIn.h"
#include "Logging/SecretValues.h"

#include <QUrlQuery>
#include <QUuid>

namespace vosk::AppleWebSignIn {

namespace {

using duzudevi::HttpAddress::firstQueryValue;
using duzudevi::JsonObjectReader;

const QString pagePath = QStringLiteral("account/apple-sign-in");
const QString answerScheme = QStringLiteral("tarnwick");
const QString answerHost = QStringLiteral("apple-sign-in");
const QString cancelledAtApple = QStringLiteral("user_cancelled_authorize");

QString freshState()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

AppleUser::Name nameFrom(const JsonObjectReader& object)
{
    return {object.getOptional<QString>("firstName"), object.getOptional<QString>("lastName")};
}

AppleUser userFrom(const JsonObjectReader& object)
{
    AppleUser user;
    if (const auto name = object.optional("name"))
        user.name = nameFrom(name->asObject());
    user.email = object.getOptional<QString>("email");
    return user;
}

// Apple sends the person's details only at the first sign-in, and the page
// passes them on as it got them: a value that cannot be read costs only the
// name and e-mail, never the sign-in.
std::optional<AppleUser> decodedUser(const QString& text)
{
    try {
        const duzudevi::Json json = duzudevi::JsonText::parse(text.toUtf8());
        return userFrom(duzudevi::JsonValueReader(json).asObject());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<QString> fullName(const AppleUser::Name& name)
{
    QStringList parts;
    for (const std::optional<QString>& part : {name.firstName, name.lastName})
        if (part)
            parts.append(*part);
    const QString joined = parts.join(u' ');
    if (joined.isEmpty())
        return std::nullopt;
    return joined;
}

} // namespace

QCoro::Task<std::optional<Credential>> signIn(duzudevi::BrowserOpener openBrowser)
{
    const std::optional<QUrl> baseURL = VoskAPI::baseURL();
    if (!baseURL)
        throw VoskAuthError::notConfigured();
    const QString state = freshState();
    const std::optional<QUrl> page = pageURL(*baseURL, state);
    if (!page)
        throw VoskAuthError::notConfigured();

    BrowserSignIn::AnswerTest answersThisSignIn = [state](const QUrl& link) { return isAnswer(link, state); };
    const std::optional<QUrl> answer =
        co_await BrowserSignIn::open(*page, std::move(answersThisSignIn), std::move(openBrowser));
    if (!answer)
        co_return std::nullopt;
    co_return credential(*answer);
}

std::optional<QUrl> pageURL(const QUrl& baseURL, const QString& state)
{
    QUrl page = baseURL;
    QString path = page.path();
    if (!path.endsWith(u'/'))
        path.append(u'/');
    page.setPath(path + pagePath);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("state"), state);
    page.setQuery(query);
    if (!page.isValid() || page.scheme().isEmpty() || page.host().isEmpty())
        return std::nullopt;
    return page;
}

bool isAnswer(const QUrl& link, const QString& state)
{
    return link.scheme() == answerScheme && link.host() == answerHost
        && firstQueryValue(link, QStringLiteral("state")) == state;
}

std::optional<Credential> credential(const QUrl& callback)
{
    if (const std::optional<QString> error = firstQueryValue(callback, QStringLiteral("error"))) {
        if (*error == cancelledAtApple)
            return std::nullopt;
        throw VoskAuthError::invalidResponse();
    }
    const std::optional<QString> token = firstQueryValue(callback, QStringLiteral("id_token"));
    if (!token || token->isEmpty())
        throw VoskAuthError::invalidResponse();
    duzudevi::SecretValues::remember(*token);

    Credential credential{*token, std::nullopt, std::nullopt};
    const std::optional<QString> userText = firstQueryValue(callback, QStringLiteral("user"));
    if (const std::optional<AppleUser> user = userText ? decodedUser(*userText) : std::nullopt) {
        credential.name = user->name ? fullName(*user->name) : std::nullopt;
        credential.email = user->email;
    }
    return credential;
}

} // namespace vosk::AppleWebSignIn
