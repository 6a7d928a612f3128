/*
 * Answers two yes-or-no questions about launchd services from a fresh listing on each call, so any
 * subclass that can list services gets both answers.
 */
#include "RIDuzudidodUravavi/LaunchCtl/LaunchCtlCommands.h"

namespace riduzudidoduravavi {

QCoro::Task<bool> LaunchCtlCommands::serviceIsRunning(QString serviceName)
{
    const ServiceListing listing = co_await listServices();
    const auto found = listing.find(serviceName);
    // A service can be listed without a process, so being found is not enough: it needs an
    // identifier above zero.
    co_return found != listing.end() && found->second && *found->second > 0;
}

QCoro::Task<bool> LaunchCtlCommands::processIsRunning(qint32 processIdentifier)
{
    const ServiceListing listing = co_await listServices();
    for (const auto& [name, process] : listing) {
        // Services without a process are skipped before their identifier is read.
        if (process && *process == processIdentifier)
            co_return true;
    }
    co_return false;
}

} // namespace riduzudidoduravavi
