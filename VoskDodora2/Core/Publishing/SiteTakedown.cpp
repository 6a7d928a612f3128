/*
 * Gives a takedown its JSON form, its order and its hash, all built from the same two ids that
 * equality compares.
 */
#include "Core/Publishing/SiteTakedown.h"

#include "Core/Publishing/PlainStringOrder.h"
#include "Json/JsonReader.h"

namespace vosk {

SiteTakedown SiteTakedown::fromJson(const duzudevi::JsonObjectReader& reader)
{
    // Filled by position, in the order the fields are declared; both are texts, so a swap would
    // still compile.
    return {reader.get<QString>("accountID"), reader.get<QString>("projectID")};
}

duzudevi::Json SiteTakedown::toJson() const
{
    return duzudevi::Json{{"accountID", accountID}, {"projectID", projectID}};
}

bool SiteTakedown::operator<(const SiteTakedown& other) const
{
    if (accountID != other.accountID)
        return inPlainStringOrder(accountID, other.accountID);
    return inPlainStringOrder(projectID, other.projectID);
}

size_t qHash(const SiteTakedown& takedown, size_t seed)
{
    return qHashMulti(seed, takedown.accountID, takedown.projectID);
}

} // namespace vosk
