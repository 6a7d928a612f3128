/*
 * Holds the current allowance balance for the whole process and signals each publication, even of
 * an equal value.
 */
#include "Account/FreeSips.h"

namespace vosk {

FreeSips& FreeSips::shared()
{
    // Created on first use and not deleted, so no destructor runs at exit.
    static FreeSips* const instance = new FreeSips;
    return *instance;
}

std::optional<ModelLimit> FreeSips::blockingTier(const QString&) const
{
    return std::nullopt;
}

QString FreeSips::limitMessage(const QString& modelID) const
{
    if (const auto tier = blockingTier(modelID))
        return QStringLiteral("You've used today's allowance for ") + tier->name + QStringLiteral(" models.");
    return QStringLiteral("You've used all of today's allowance.");
}

void FreeSips::publish(std::optional<SipsBalance> balance)
{
    m_balance = std::move(balance);
    emit balanceChanged();
}

} // namespace vosk
