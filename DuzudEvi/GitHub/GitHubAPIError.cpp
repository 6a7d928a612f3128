/*
 * Turns every way a GitHub call can fail into one GitHubAPIError whose text a model can act on.
 * fromResponse() extracts GitHub's own words from the body once, then hands them with the status
 * to responseDescription(), which passes 403 and 429 on to refusal(). fromTransport() covers
 * failures without an answer and sorts them by exception type and network error. The remaining
 * factories build fixed sentences. The helpers are ordered rule lists in which the first match
 * returns, so moving a test can change which sentence an answer gets.
 */
#include "GitHub/GitHubAPIError.h"

#include "Foundation/CancellationToken.h"
#include "Foundation/HttpError.h"
#include "Git/GitManagerIdentity.h"
#include "GitHub/GitHubAPI.h"
#include "GitHub/GitHubAPIConfiguration.h"
#include "Json/UntypedJson.h"

#include <QStringList>

namespace duzudevi {

namespace {

// An "errors" entry as one text: itself, its message, or what it names.
QString entryText(const Json& entry)
{
    // Entries come as plain strings or as objects; any other kind gives an empty text, which
    // gitHubWords() drops later.
    if (entry.is_string())
        return UntypedJson::text(entry);
    if (!entry.is_object())
        return {};
    if (const auto message = UntypedJson::stringMember(entry, "message"))
        return *message;
    // Without a message, the parts that are present are joined in this fixed order: resource
    // "Issue", field "title" and code "missing_field" give "Issue title missing_field"; a missing
    // part leaves no extra space.
    QStringList parts;
    for (const char* key : {"resource", "field", "code"}) {
        if (const auto part = UntypedJson::stringMember(entry, key))
            parts << *part;
    }
    return parts.join(u' ');
}

// Starts with the top-level message and appends one text per "errors" entry. Message "Validation
// Failed" and the entry text "Issue title missing_field" become "Validation Failed; Issue title
// missing_field".
QString gitHubWords(const Json& answer)
{
    QStringList words{UntypedJson::stringMemberOrEmpty(answer, "message")};
    if (const Json* errors = UntypedJson::arrayMember(answer, "errors")) {
        for (const Json& entry : *errors)
            words << entryText(entry);
    }
    // A missing message or an unreadable entry left an empty string in the list; without this step
    // the join would show stray "; " separators.
    words.removeAll(QString());
    return words.join(QStringLiteral("; "));
}

// Brings its own leading space and closing period, so callers append it straight after a finished
// sentence. Empty words add nothing, which keeps an empty pair of quotes out of the text.
QString quotation(const QString& words)
{
    return words.isEmpty() ? QString() : QStringLiteral(" GitHub said: \"") + words + QStringLiteral("\".");
}

// Two things can be absent, the credentials and the login within them; either way the neutral
// wording is used, so the sentences built around it still read properly.
QString account()
{
    const auto credentials = GitManager::gitHubCredentials();
    const std::optional<QString> login = credentials ? credentials->accountLogin() : std::nullopt;
    return login ? u'@' + *login : QStringLiteral("the signed-in account");
}

std::optional<QString> header(const HttpResponse& response, const QByteArray& name)
{
    const auto value = response.header(name);
    return value ? std::optional<QString>(QString::fromUtf8(*value)) : std::nullopt;
}

// An absent field leaves isNumber false, just as text that is not a number does, so both give no
// time rather than the epoch. The field counts seconds and Qt wants milliseconds: "1700000000"
// becomes 1700000000000.
std::optional<QDateTime> rateLimitResetTime(const HttpResponse& response)
{
    const auto field = header(response, "x-ratelimit-reset");
    bool isNumber = false;
    const double seconds = field ? field->trimmed().toDouble(&isNumber) : 0;
    if (!isNumber)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000));
}

QString slowDown(const QString& seconds)
{
    return QStringLiteral("GitHub asked Tarnwick to slow down (secondary rate limit). Wait at least ") + seconds +
           QStringLiteral(" seconds before calling GitHub again, and do not retry in a loop.");
}

// Takes the text after "url=" in the single sign-on field: "required; url=X" splits into
// "required; " and "X" and gives " at X". A field without "url=" is a single piece, so the
// settings path is named instead. Both results begin with a space because they continue
// refusal()'s sentence.
QString singleSignOnPlace(const QString& field)
{
    const QStringList pieces = field.split(QStringLiteral("url="));
    if (pieces.size() < 2)
        return QStringLiteral(" on GitHub (Settings, Applications, Authorized OAuth Apps, Tarnwick)");
    return QStringLiteral(" at ") + pieces[1].trimmed();
}

// The comparison is case-sensitive, so callers pass lowered words and lower-case phrases; a phrase
// with a capital letter would not match lowered text.
bool containsAny(const QString& words, std::initializer_list<const char*> phrases)
{
    for (const char* phrase : phrases) {
        if (words.contains(QLatin1StringView(phrase)))
            return true;
    }
    return false;
}

// The first rule that matches decides: limits, then organisation policies,
// then what GitHub's words say.
QString refusal(const HttpResponse& response, const QString& what, const QString& organization,
                const QString& words)
{
    // Lowered only for matching; the quotations below use the words as GitHub wrote them.
    const QString lowered = words.toLower();
    // An absent field does not equal "0", so only an explicit zero counts as used up. Tested
    // before "retry-after", so an answer with both fields gets the sentence built from the reset
    // time.
    if (header(response, "x-ratelimit-remaining") == QStringLiteral("0")) {
        return QStringLiteral("GitHub's API limit for ") + account() + QStringLiteral(" is used up") +
               GitHubAPI::rateLimitReset(rateLimitResetTime(response)) +
               QStringLiteral(". Tell the user, and do not call the GitHub tools again until then.");
    }
    if (const auto retryAfter = header(response, "retry-after"))
        return slowDown(*retryAfter);
    // The same limit can be recognised by its wording alone; with no waiting time in the answer,
    // 60 seconds is used.
    if (lowered.contains(QLatin1StringView("secondary rate limit")))
        return slowDown(QStringLiteral("60"));
    // The presence of the field decides here, whatever the words say. It has to come before the
    // phrase tests, since a message that also contains "permission" or "forbidden" would otherwise
    // be reported as a missing permission.
    if (const auto singleSignOn = header(response, "x-github-sso")) {
        return QStringLiteral("The ") + organization +
               QStringLiteral(" organization requires SAML single sign-on, and Tarnwick's access has not been "
                              "authorized for it. The user needs to authorize it") +
               singleSignOnPlace(*singleSignOn) + QStringLiteral(", then try again.");
    }
    if (lowered.contains(QLatin1StringView("oauth app access restrictions"))) {
        return QStringLiteral("The ") + organization +
               QStringLiteral(" organization restricts third-party OAuth apps and has not approved Tarnwick, so its "
                              "repositories cannot be reached. An owner of ") +
               organization +
               QStringLiteral(" has to approve Tarnwick once (organization Settings, Third-party access, OAuth app "
                              "policy); the user can request that at ") +
               GitHubAPI::oauthAppSettingsAddress() + QStringLiteral(". Tell the user; retrying will not help until then.");
    }
    if (lowered.contains(QLatin1StringView("archived")))
        return what + QStringLiteral(" is in an archived repository, which is read-only on GitHub.") + quotation(words);
    // These phrases are broad, so they come after the specific causes: a message with both
    // "archived" and "forbidden" is answered above as read-only, not as something a repository
    // manager could grant.
    if (containsAny(lowered, {"resource not accessible", "permission", "must have", "not authorized", "forbidden"})) {
        return account() + QStringLiteral(" does not have permission for this on ") + what + u'.' + quotation(words) +
               QStringLiteral(" Only someone who manages the repository can grant it; tell the user.");
    }
    // Reached when no field or phrase matched, for example a 429 without limit fields or limit
    // wording; the status is included because nothing more precise is known.
    return QStringLiteral("GitHub refused this for ") + what + QStringLiteral(" (HTTP ") +
           QString::number(response.status) + QStringLiteral(").") + quotation(words);
}

// Chooses the sentence by status alone, except for 403 and 429, whose many causes refusal()
// separates by fields and words. GitHub's words are quoted in most branches, but not for 401 or
// server errors, where the advice does not depend on them.
QString responseDescription(const HttpResponse& response, const QString& what, const QString& organization,
                      const QString& words)
{
    const int status = response.status;
    if (status == 401) {
        return QStringLiteral("GitHub rejected Tarnwick's sign-in (HTTP 401): the token has expired or was revoked. "
                              "Tell the user to sign out of GitHub and sign in again in the app's settings; do not "
                              "ask them for a token.");
    }
    if (status == 403 || status == 429)
        return refusal(response, what, organization, words);
    // A 404 does not tell a missing repository from one the account may not see, so the sentence
    // names both possibilities and the account.
    if (status == 404) {
        return QStringLiteral("GitHub could not find ") + what + QStringLiteral(". Either it does not exist, or ") +
               account() +
               QStringLiteral(" cannot see it: a private repository needs the account to have access, and an "
                              "organization may need to approve Tarnwick first.") +
               quotation(words);
    }
    if (status == 405)
        return QStringLiteral("GitHub does not allow this on ") + what + u'.' + quotation(words);
    if (status == 409)
        return QStringLiteral("GitHub reported a conflict for ") + what + u'.' + quotation(words);
    if (status == 410)
        return what + QStringLiteral(" is no longer available on GitHub.") + quotation(words);
    if (status == 422)
        return QStringLiteral("GitHub could not accept this for ") + what + u'.' + quotation(words);
    // Covers 500 to 599 inclusive; a status of 600 or an unlisted one such as 418 falls to the
    // general sentence below.
    if (status >= 500 && status <= 599) {
        return QStringLiteral("GitHub had a server problem (HTTP ") + QString::number(status) + QStringLiteral(") with ") +
               what +
               QStringLiteral(". This is on GitHub's side: try again in a minute, and if it keeps failing, tell the "
                              "user (") +
               GitHubAPI::configuration().statusPageAddress + QStringLiteral(").");
    }
    return QStringLiteral("GitHub answered HTTP ") + QString::number(status) + QStringLiteral(" for ") + what + u'.' +
           quotation(words);
}

bool isOffline(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::TemporaryNetworkFailureError || error == QNetworkReply::NetworkSessionFailedError;
}

bool isUnreachable(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::HostNotFoundError || error == QNetworkReply::ConnectionRefusedError;
}

// Either sign is enough: the handshake error code, or a recorded certificate error under some
// other network code.
bool isInsecure(const HttpError& error)
{
    return error.networkError() == QNetworkReply::SslHandshakeFailedError || error.certificateError().has_value();
}

// Works on its own copy and removes all trailing periods, so callers can add exactly one:
// "Connection closed..." becomes "Connection closed".
QString withoutClosingPeriod(QString sentence)
{
    while (sentence.endsWith(u'.'))
        sentence.chop(1);
    return sentence;
}

QString cancelled(const QString& what)
{
    return QStringLiteral("The request to GitHub for ") + what + QStringLiteral(" was cancelled.");
}

// Goes from the most specific cause to the general one. Timeouts are tested before cancellation,
// so an error that shows both signs is described as a timeout and still invites another try.
QString transportDescription(const HttpError& error, const QString& what)
{
    if (error.isTimeout() || error.networkError() == QNetworkReply::TimeoutError)
        return QStringLiteral("GitHub did not answer in time for ") + what +
               QStringLiteral(". Try once more; if it times out again, tell the user.");
    if (error.kind() == HttpError::Kind::cancelled)
        return cancelled(what);
    if (isOffline(error.networkError()))
        return QStringLiteral("The device is offline, so GitHub could not be reached for ") + what +
               QStringLiteral(". Tell the user; it can be tried again once they are back online.");
    if (isUnreachable(error.networkError()))
        return QStringLiteral("GitHub could not be reached for ") + what +
               QStringLiteral(": the network may be down or blocking it.");
    if (isInsecure(error))
        return QStringLiteral("A secure connection to GitHub could not be made for ") + what +
               QStringLiteral(". The network may be intercepting traffic (a captive portal or a filtering proxy).");
    // The error's own message ends the sentence, so its closing periods are removed before one is
    // added.
    return QStringLiteral("Could not reach GitHub for ") + what + QStringLiteral(": ") +
           withoutClosingPeriod(error.message()) + u'.';
}

} // namespace

// Private, so instances start in the factories below. The description goes to the base class along
// with a fixed error code; scopes and the signed-out mark are set afterwards by the factories that
// have them.
GitHubAPIError::GitHubAPIError(std::optional<int> status, QString githubMessage, const QString& description)
    : UserFacingError(description, QStringLiteral("github_api_error"))
    , m_status(status)
    , m_githubMessage(std::move(githubMessage))
{
}

GitHubAPIError GitHubAPIError::fromResponse(const HttpResponse& response, const QString& what,
                                            const std::optional<QString>& organization)
{
    // Extracted once, so that githubMessage() and the quotation inside the description come from
    // the same text.
    const QString words = gitHubWords(GitHubAPI::jsonObject(response.body));
    GitHubAPIError error(response.status, words,
                         responseDescription(response, what, organization.value_or(QStringLiteral("the organization")), words));
    // Only an answer has header fields to read scopes from, so errors from the other factories
    // keep none.
    error.setGrantedScopes(GitHubAPI::grantedScopes(response));
    return error;
}

GitHubAPIError GitHubAPIError::fromTransport(const std::exception& error, const QString& what)
{
    // The pointer form of dynamic_cast gives null for another type instead of throwing. The
    // exception must arrive by reference to its original object; a copy made as std::exception
    // would lose the type and end in the general sentence.
    if (const auto* http = dynamic_cast<const HttpError*>(&error))
        return GitHubAPIError(std::nullopt, QString(), transportDescription(*http, what));
    // A cancellation can arrive as this type or as an HttpError of the cancelled kind; both use
    // cancelled(), so the wording is the same.
    if (dynamic_cast<const CancelledError*>(&error))
        return GitHubAPIError(std::nullopt, QString(), cancelled(what));
    return GitHubAPIError(std::nullopt, QString(),
                          QStringLiteral("Could not reach GitHub for ") + what + QStringLiteral(": ") +
                              withoutClosingPeriod(UserFacingError::descriptionOf(error)) + u'.');
}

GitHubAPIError GitHubAPIError::notSignedIn()
{
    GitHubAPIError error(std::nullopt, QString(),
                         QStringLiteral("The app is not signed in to GitHub. Tell the user to sign in with GitHub in "
                                        "the app's settings; do not ask them for a token or password."));
    // There is no status here, as with a transport failure, so this mark is what lets
    // GitHubAuth::needsSignIn() recognise the error as one a sign-in resolves.
    error.setSignedOut(true);
    return error;
}

GitHubAPIError GitHubAPIError::addressNotFormed(const QString& what)
{
    return GitHubAPIError(std::nullopt, QString(), QStringLiteral("Could not form a GitHub address for ") + what + u'.');
}

GitHubAPIError GitHubAPIError::graphQLErrors(const QString& joinedMessages, const QString& what)
{
    // Status 200 records that HTTP itself succeeded, so checks for 401 do not take this for a
    // rejected token.
    return GitHubAPIError(200, joinedMessages,
                          QStringLiteral("GitHub could not do this for ") + what + QStringLiteral(". GitHub said: \"") +
                              joinedMessages + QStringLiteral("\"."));
}

} // namespace duzudevi
