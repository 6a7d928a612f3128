#pragma once

#include "Json/JsonReader.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vosk {

// The account's subscription plan as the backend reports it. Dates are the
// backend's ISO 8601 texts, kept as sent.
struct Subscription {
    QString planName;
    double creditsPerCycle = 0;
    QString status;
    std::optional<QString> currentPeriodStart;
    std::optional<QString> currentPeriodEnd;
    std::optional<QString> canceledAt;
    // How the plan is managed, in the backend's words.
    QString managementAction;

    bool operator==(const Subscription&) const = default;

    // Keys in snake or camel case.
    static Subscription fromJson(const duzudevi::JsonObjectReader& object);
    // The answer of "payments/subscription": JSON null is no plan; an empty
    // body reads as {}, which lacks the required keys. Throws JsonDecodeError.
    static std::optional<Subscription> decodeAnswer(const QByteArray& body);

    // Whether the plan is in force: active, trialing, past_due, incomplete,
    // grace_period or billing_retry. Any other status counts as no plan.
    bool isCurrent() const;
};

} // namespace vosk
