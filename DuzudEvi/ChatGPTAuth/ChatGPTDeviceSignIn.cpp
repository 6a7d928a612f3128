/*
 * Runs a device-code sign-in in two steps that the caller joins. The first requests a code and
 * turns the answer into a DeviceAuthorization to show; the second takes that value back, polls
 * until the code is approved or expires, and trades the approval for tokens. All state of an
 * attempt travels in that value and in the polling coroutine's locals, so nothing is shared until
 * the tokens are saved. The change is announced after the save.
 */
#include "ChatGPTAuth/ChatGPTDeviceSignIn.h"
#include "Json/JsonText.h"

#include "ChatGPTAuth/ChatGPTAuth.h"
#include "ChatGPTAuth/ChatGPTAuthConfiguration.h"
#include "ChatGPTAuth/ChatGPTAuthError.h"
#include "ChatGPTAuth/ChatGPTTokenEndpoint.h"
#include "ChatGPTAuth/ChatGPTTokenStore.h"
#include "Foundation/CancellableSleep.h"
#include "Foundation/HttpError.h"
#include "Json/UntypedJson.h"

#include <cmath>

namespace duzudevi::ChatGPTAuth {

namespace {

constexpr double codeLifetime = 900;
constexpr double defaultInterval = 5;
constexpr double minimumInterval = 1;

// The answer's interval: a number, or a number written as text. Anything
// unreadable, non-finite or longer than the code lives gives the default.
double pollInterval(const Json& object)
{
    double seconds = defaultInterval;
    const auto member = object.find("interval");
    if (member != object.end() && member->is_number()) {
        seconds = JsonValueReader(*member).asNumber();
    } else if (member != object.end() && member->is_string()) {
        const QString written = QString::fromStdString(member->get_ref<const std::string&>());
        bool readable = false;
        const double value = written.trimmed().toDouble(&readable);
        if (readable)
            seconds = value;
    }
    // Tested before the max, which would let a NaN through. An interval of 901 gives 5, while 0 or
    // a negative number gives 1.
    if (!std::isfinite(seconds) || seconds > codeLifetime)
        return defaultInterval;
    return std::max(seconds, minimumInterval);
}

std::chrono::milliseconds durationOf(double seconds)
{
    // Rounded up so that a wait cut to the time left does not end just before the expiry: 0.0004
    // seconds becomes 1 ms, not 0.
    return std::chrono::milliseconds(qint64(std::ceil(seconds * 1000)));
}

QCoro::Task<HttpResponse> pollOnce(DeviceAuthorization authorization, CancellationToken cancellation)
{
    // Fields built before the co_await: GCC 12 cannot keep a braced list
    // alive across a suspension.
    const FormFields fields{{QStringLiteral("device_auth_id"), authorization.deviceAuthID},
                            {QStringLiteral("user_code"), authorization.userCode}};
    return postJSON(issuerURL(QStringLiteral("api/accounts/deviceauth/token")), fields, std::move(cancellation));
}

struct ApprovedCode {
    QString authorizationCode;
    QString codeVerifier;
};

// Polls until the code is approved; the wait before each poll ends at the
// code's expiry at the latest.
QCoro::Task<ApprovedCode> waitForApproval(DeviceAuthorization authorization, CancellationToken cancellation)
{
    // A local copy, since slow_down answers lengthen it for the rest of this attempt.
    double interval = authorization.interval;
    for (;;) {
        // With 3 seconds left and an interval of 5, the wait is 3 seconds and the check after it
        // throws expired without another poll. A code that has already expired waits 0 seconds and
        // ends the same way.
        const double secondsLeft = authorization.expiresAt.secondsSince(Date::now());
        co_await sleepFor(durationOf(std::clamp(interval, 0.0, std::max(secondsLeft, 0.0))), cancellation);
        if (Date::now() >= authorization.expiresAt)
            throw AuthError::expired();

        HttpResponse answer;
        try {
            answer = co_await pollOnce(authorization, cancellation);
        } catch (const HttpError&) {
            continue; // the network is down or slow: keep polling until the code expires
        }
        // Decided by the status alone, before the body is read, so the interval stays as it is for
        // these answers.
        if (answer.status == 403 || answer.status == 404)
            continue; // not approved yet
        if (!answer.isSuccess()) {
            if (errorCode(answer.body) == u"slow_down") {
                // The step is a count of milliseconds: 5000 adds 5 seconds, and a second slow_down
                // adds 5 more.
                interval += double(configuration().deviceSlowDownStep.count()) / 1000;
                continue;
            }
            throw AuthError::failed(QStringLiteral("ChatGPT sign-in failed: ") + errorMessage(answer.body, answer.status));
        }
        const std::optional<Json> approved = JsonText::parseObject(answer.body);
        const std::optional<QString> code =
            approved ? UntypedJson::stringMember(*approved, "authorization_code") : std::nullopt;
        const std::optional<QString> verifier =
            approved ? UntypedJson::stringMember(*approved, "code_verifier") : std::nullopt;
        // A success answer without both texts ends the attempt; it is not treated as still
        // pending.
        if (!code || !verifier)
            throw AuthError::failed(QStringLiteral("ChatGPT sign-in returned a response that could not be read."));
        co_return ApprovedCode{*code, *verifier};
    }
}

} // namespace

QCoro::Task<DeviceAuthorization> startDeviceAuthorization(CancellationToken cancellation)
{
    const FormFields fields{{QStringLiteral("client_id"), clientID()}};
    const HttpResponse answer =
        co_await postJSON(issuerURL(QStringLiteral("api/accounts/deviceauth/usercode")), fields, cancellation);
    if (!answer.isSuccess())
        throw AuthError::failed(QStringLiteral("Could not start ChatGPT sign-in: ") + errorMessage(answer.body, answer.status));
    // The clock is read after the answer has arrived, so the lifetime does not include the time
    // the request took.
    co_return parseDeviceAuthorization(answer.body, Date::now());
}

DeviceAuthorization parseDeviceAuthorization(const QByteArray& body, Date receivedAt)
{
    const auto noCode = [] {
        return AuthError::failed(QStringLiteral("ChatGPT sign-in could not start: no code was returned."));
    };
    const std::optional<Json> object = JsonText::parseObject(body);
    if (!object)
        throw noCode();
    const std::optional<QString> deviceAuthID = UntypedJson::stringMember(*object, "device_auth_id");
    // "usercode" is read only when "user_code" is absent. A "user_code" that is present but not
    // text leads to the error below, not to the other spelling.
    const std::optional<QString> userCode =
        UntypedJson::stringMember(*object, object->contains("user_code") ? "user_code" : "usercode");
    if (!deviceAuthID || !userCode)
        throw noCode();

    DeviceAuthorization authorization;
    authorization.userCode = *userCode;
    authorization.verificationURL = issuerURL(QStringLiteral("codex/device"));
    authorization.expiresAt = receivedAt.addingSeconds(codeLifetime);
    authorization.deviceAuthID = *deviceAuthID;
    authorization.interval = pollInterval(*object);
    return authorization;
}

QCoro::Task<ChatGPTAccount> completeDeviceAuthorization(DeviceAuthorization authorization,
                                                        CancellationToken cancellation)
{
    const ApprovedCode approved = co_await waitForApproval(authorization, cancellation);
    // The exchange sends this address as its redirect_uri; no page is opened here.
    const QString redirectURI = issuerURL(QStringLiteral("deviceauth/callback")).toString(QUrl::FullyEncoded);
    const TokenResponse response =
        co_await exchangeCode(approved.authorizationCode, redirectURI, approved.codeVerifier, cancellation);
    // No previous tokens marks this as a sign-in and not a refresh: a missing refresh token or a
    // failed keychain save throws, and a refresh still under way can no longer overwrite the
    // result.
    const StoredTokens stored = saveTokens(response, std::nullopt);
    // Comes after the save, so a listener that reads the store finds the new account.
    notifyChange();
    co_return stored.account;
}

} // namespace duzudevi::ChatGPTAuth
