/*
 * Tells hidden names from site names by the leading dot, case-sensitively: ".Well-Known" counts as
 * hidden.
 */
#include "Core/PublishFiles/SiteEntryName.h"

namespace vosk::SiteEntryName {

bool belongsToSite(const QString& name)
{
    return !name.startsWith(u'.') || name == QStringLiteral(".well-known");
}

} // namespace vosk::SiteEntryName
