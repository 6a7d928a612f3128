/*
 * Maps the running branch action to its analytics name; the switch has no default, so a compiler
 * can warn when a new kind lacks a name, and the empty string follows only for an unnamed value.
 */
#include "Core/Repositories/BranchActivity.h"

namespace vosk {

QString BranchActivity::actionName() const
{
    switch (kind) {
    case Kind::publishing:
        return QStringLiteral("publish");
    case Kind::pushing:
        return QStringLiteral("push");
    case Kind::switching:
        return QStringLiteral("switch_branch");
    case Kind::fetching:
        return QStringLiteral("fetch");
    case Kind::pulling:
        return QStringLiteral("pull");
    case Kind::creating:
        return QStringLiteral("create_branch");
    }
    return {};
}

} // namespace vosk
