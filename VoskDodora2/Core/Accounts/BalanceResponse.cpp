/*
 * Decodes the balance answer in two steps: the body becomes JSON with converted keys, then the
 * fields are read by their camel-case names.
 */
#include "Core/Accounts/BalanceResponse.h"

#include "Core/Backend/SnakeCaseKeys.h"
#include "Json/JsonText.h"

namespace vosk {

BalanceResponse::Limit BalanceResponse::Limit::fromJson(const duzudevi::JsonObjectReader& object)
{
    return {object.get<QString>("key"), object.get<double>("daily"), object.get<double>("left")};
}

double BalanceResponse::total() const
{
    // The grouping fixes the order of the floating-point additions; another order could change the
    // last digits.
    return ((initialFreeBalance + periodicFreeBalance) + subscriptionBalance) + purchasedBalance;
}

BalanceResponse BalanceResponse::fromJson(const duzudevi::JsonObjectReader& object)
{
    // Positional initialisation: these values must follow the order in which the struct declares
    // its members.
    return {object.get<double>("initialFreeBalance"),
            object.get<double>("periodicFreeBalance"),
            object.get<double>("subscriptionBalance"),
            object.get<double>("purchasedBalance"),
            object.getOptional<double>("dailyAllowance"),
            object.getOptional<QString>("nextRefillAt"),
            object.getOptional<std::vector<Limit>>("limits")};
}

BalanceResponse BalanceResponse::decode(const QByteArray& body)
{
    const duzudevi::Json parsed = body.isEmpty() ? duzudevi::Json::object() : duzudevi::JsonText::parse(body);
    // Conversion must come before decoding, since fromJson asks for "initialFreeBalance", not
    // "initial_free_balance".
    return duzudevi::decodeJson<BalanceResponse>(SnakeCaseKeys::converted(parsed));
}

} // namespace vosk
