/*
 * Converts the account record to JSON and back, and its raw plan type to a label. Both JSON
 * directions use the same three field names, so a rename must change both.
 */
#include "ChatGPTAuth/ChatGPTAccount.h"

#include "Json/JsonObjectWriter.h"

namespace duzudevi {

std::optional<QString> ChatGPTAccount::planDisplayName() const
{
    if (!planType || planType->isEmpty())
        return std::nullopt;
    // Only the comparisons use the lowered text; the fallback works on the original, so "ProLite"
    // matches here while "plus" becomes "Plus".
    const QString lowered = planType->toLower();
    if (lowered == u"prolite")
        return QStringLiteral("Pro Lite");
    if (lowered == u"promax")
        return QStringLiteral("Pro Max");
    if (lowered == u"self_serve_business_usage_based" || lowered == u"business")
        return QStringLiteral("Business");
    // Only the first character changes: "PRO" stays "PRO".
    return planType->left(1).toUpper() + planType->mid(1);
}

ChatGPTAccount ChatGPTAccount::fromJson(const JsonObjectReader& object)
{
    return {object.get<QString>("accountID"), object.getOptional<QString>("email"),
            object.getOptional<QString>("planType")};
}

Json ChatGPTAccount::toJson() const
{
    return JsonObjectWriter()
        .put("accountID", accountID)
        .putIfPresent("email", email)
        .putIfPresent("planType", planType)
        .take();
}

} // namespace duzudevi
