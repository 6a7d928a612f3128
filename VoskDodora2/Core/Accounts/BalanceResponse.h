#pragma once

#include "Json/JsonReader.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace vosk {

// The backend's answer of "auth/me/balance": the account's credit balances,
// its daily allowance with the next refill, and the daily limits of the
// allowance tiers.
struct BalanceResponse {
    struct Limit {
        QString key;
        double daily = 0;
        double left = 0;

        static Limit fromJson(const duzudevi::JsonObjectReader& object);
    };

    double initialFreeBalance = 0;
    double periodicFreeBalance = 0;
    double subscriptionBalance = 0;
    double purchasedBalance = 0;
    std::optional<double> dailyAllowance;
    std::optional<QString> nextRefillAt;
    std::optional<std::vector<Limit>> limits;

    // All four balances, added in this order.
    double total() const;

    static BalanceResponse fromJson(const duzudevi::JsonObjectReader& object);
    // The answer's body, its keys in snake case; an empty body reads as {}.
    static BalanceResponse decode(const QByteArray& body);
};

} // namespace vosk
