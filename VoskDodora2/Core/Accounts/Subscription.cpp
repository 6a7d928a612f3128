/*
 * Turns the backend's subscription answer into a Subscription and tells whether its plan counts as
 * in force. decodeAnswer parses the body, brings the keys to the camel case that fromJson looks
 * up, and lets decodeJson build the value; isCurrent then goes by the status text alone.
 */
#include "Core/Accounts/Subscription.h"

#include "Core/Backend/SnakeCaseKeys.h"
#include "Json/JsonText.h"

#include <QStringList>

namespace vosk {

Subscription Subscription::fromJson(const duzudevi::JsonObjectReader& object)
{
    // get marks a key the answer must have, getOptional one that may be absent, so a plan without
    // period or cancel dates still decodes.
    Subscription subscription;
    subscription.planName = object.get<QString>("planName");
    subscription.creditsPerCycle = object.get<double>("creditsPerCycle");
    subscription.status = object.get<QString>("status");
    subscription.currentPeriodStart = object.getOptional<QString>("currentPeriodStart");
    subscription.currentPeriodEnd = object.getOptional<QString>("currentPeriodEnd");
    subscription.canceledAt = object.getOptional<QString>("canceledAt");
    subscription.managementAction = object.get<QString>("managementAction");
    return subscription;
}

std::optional<Subscription> Subscription::decodeAnswer(const QByteArray& body)
{
    const duzudevi::Json parsed = body.isEmpty() ? duzudevi::Json::object() : duzudevi::JsonText::parse(body);
    // Checked before decoding, because null means "no plan" here and is not an object whose keys
    // could be read.
    if (parsed.is_null())
        return std::nullopt;
    return duzudevi::decodeJson<Subscription>(SnakeCaseKeys::converted(parsed));
}

bool Subscription::isCurrent() const
{
    // Matched exactly and by letter case: "active" counts, "Active" does not.
    static const QStringList currentStatuses{QStringLiteral("active"),       QStringLiteral("trialing"),
                                             QStringLiteral("past_due"),     QStringLiteral("incomplete"),
                                             QStringLiteral("grace_period"), QStringLiteral("billing_retry")};
    return currentStatuses.contains(status);
}

} // namespace vosk
