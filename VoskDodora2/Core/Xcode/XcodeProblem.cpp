/*
 * Turns a setup problem into the sentences the agent reads, choosing by kind. Only the too-old
 * case puts the problem's detail into the text. Problems the user can settle on this computer end
 * with the pointer to the bar; the Intel and unavailable cases leave it out, as no setup here
 * would help.
 */
#include "Core/Xcode/XcodeProblem.h"

namespace vosk {

QString agentSetupMessage(const XcodeProblem& problem)
{
    const QString bar = QStringLiteral("The bar above the message field shows the user what to do when they click Run.");
    switch (problem.kind) {
    case XcodeProblem::Kind::tooOld:
        return QStringLiteral("Xcode ") + problem.detail
            + QStringLiteral(" is too old for this app's simulators. Tell the user to update Xcode. ") + bar;
    case XcodeProblem::Kind::needsSetup:
        return QStringLiteral("Xcode has not finished setting up: it needs opening once, for its license and components. "
                              "Tell the user. ")
            + bar;
    case XcodeProblem::Kind::noSimulators:
        return QStringLiteral("This computer has no iOS simulator installed. Tell the user: Run offers to download it. ") + bar;
    case XcodeProblem::Kind::intelMac:
        return QStringLiteral("Running iOS apps here needs an Apple silicon Mac, and this is an Intel Mac. Tell the user.");
    case XcodeProblem::Kind::noXcode:
        return QStringLiteral("Xcode is not installed on this computer, so nothing can be built. Tell the user to install it. ")
            + bar;
    case XcodeProblem::Kind::unavailableHere:
        // Leaves the switch for the closing message. With no default label, a compiler can warn
        // when a new kind is not handled.
        break;
    }
    return QStringLiteral("Xcode is not available on this computer, so iOS apps cannot be built or run here. Tell the user.");
}

} // namespace vosk
