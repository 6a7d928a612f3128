/*
 * Turns a run bar's phase into the plain value the bar is drawn from: texts, icon and which
 * buttons to offer. LocalRunBarContent::of finds which alternative the phase variant holds and
 * hands it to that phase's builder. Each builder starts from a default content and sets only what
 * differs, so a field it leaves alone means a warning icon or a button that is not offered. The
 * remote run offer matters only in the setup phase, and there only where Xcode is unavailable.
 * setupProblemOf reads the same variant, so for the same bar it returns the problem the setup
 * texts were built from.
 */
#include "Screens/LocalRuns/LocalRunBarContent.h"

namespace vosk {

namespace {

using Icon = LocalRunBarContent::Icon;

LocalRunBarContent startingContent(const RunBar& bar, const RunBar::Starting& starting)
{
    LocalRunBarContent content;
    content.title = QStringLiteral("Starting ") + bar.repositoryName;
    // The command reads as code.
    content.detail = u'`' + starting.what + u'`';
    content.icon = Icon::spinner;
    content.offersStop = true;
    return content;
}

LocalRunBarContent downloadingContent(const RunBar::Downloading& downloading)
{
    const QString after = QStringLiteral("Run carries on once it's downloaded.");
    LocalRunBarContent content;
    content.title = QStringLiteral("Downloading the iOS simulator");
    // The percent is tested for presence, not value: 0 still reads "0% done. Run carries on once
    // it's downloaded.", while no percent leaves just the second sentence.
    content.detail = downloading.percent ? QString::number(*downloading.percent) + QStringLiteral("% done. ") + after : after;
    content.icon = Icon::spinner;
    content.offersStop = true;
    return content;
}

LocalRunBarContent failedContent(const RunFailure& failure)
{
    LocalRunBarContent content;
    content.title = failure.title();
    // The closing full stop is added here, so the reason has to come without one. The icon is not
    // set, which leaves the default warning.
    content.detail = failure.what + u' ' + failure.reason + u'.';
    content.offersNotNow = true;
    content.askAgentMessage = failure.askAgentMessage();
    return content;
}

// Where Xcode cannot run, a remote run is the way left; when it is not
// offered the detail names what it needs.
QString unavailableHereDetail(RemoteRunOffer remoteRun)
{
    const QString unavailable = QStringLiteral("Xcode is not available on this computer.");
    switch (remoteRun) {
    case RemoteRunOffer::available:
        return unavailable;
    case RemoteRunOffer::needsSignIn:
        return unavailable + QStringLiteral(" Sign in to your Tarnwick account to run it remotely.");
    case RemoteRunOffer::notInThisBuild:
        return unavailable
            + QStringLiteral(" Remote runs are not available in this build: they need the Tarnwick backend.");
    }
    // Reached only by a value outside the three cases above; without it such a value would run off
    // the end of the function, which is undefined behaviour.
    return unavailable;
}

// Every setup case but this computer's own waits for something a person can
// do here; where nothing can be done the run may go to a remote simulator.
LocalRunBarContent setupContent(const RunBar& bar, const XcodeProblem& problem, RemoteRunOffer remoteRun)
{
    LocalRunBarContent content;
    content.offersNotNow = true;
    switch (problem.kind) {
    case XcodeProblem::Kind::tooOld:
        content.title = QStringLiteral("Xcode needs updating");
        // The problem's detail lands mid-sentence as the version: "15.2" gives "This computer has
        // Xcode 15.2. Run carries on once it's updated."
        content.detail = QStringLiteral("This computer has Xcode ") + problem.detail
            + QStringLiteral(". Run carries on once it's updated.");
        content.setupActionTitle = QStringLiteral("Update Xcode");
        break;
    case XcodeProblem::Kind::needsSetup:
        content.title = QStringLiteral("Xcode needs setting up");
        content.detail = QStringLiteral(
            "Open Xcode once to accept its license and install its components. Run carries on after.");
        content.setupActionTitle = QStringLiteral("Open Xcode");
        break;
    case XcodeProblem::Kind::noSimulators:
        content.title = QStringLiteral("iOS simulators aren't installed");
        content.detail = QStringLiteral("The iOS simulator is about 8 GB. Run carries on once it's downloaded.");
        content.setupActionTitle = QStringLiteral("Download");
        break;
    // No setup action title and no remote run here, so "Not Now" is the one button this case
    // offers.
    case XcodeProblem::Kind::intelMac:
        content.title = QStringLiteral("iOS apps need an Apple silicon Mac");
        content.detail = QStringLiteral("This computer can't show iOS simulators in Tarnwick.");
        break;
    case XcodeProblem::Kind::noXcode:
        content.title = QStringLiteral("Xcode is needed to run iOS apps");
        content.detail = QStringLiteral("It's free from the App Store. Run carries on once it's installed.");
        content.setupActionTitle = QStringLiteral("Get Xcode");
        break;
    case XcodeProblem::Kind::unavailableHere:
        content.title = bar.repositoryName + QStringLiteral(" didn't start");
        content.detail = unavailableHereDetail(remoteRun);
        // Set for every value of remoteRun, even when the detail asks for a sign-in, so the flag
        // alone does not mean a remote run can start now.
        content.offersRunRemotely = true;
        break;
    }
    return content;
}

} // namespace

LocalRunBarContent LocalRunBarContent::of(const RunBar& bar, RemoteRunOffer remoteRun)
{
    if (const auto* starting = std::get_if<RunBar::Starting>(&bar.phase))
        return startingContent(bar, *starting);
    if (const auto* downloading = std::get_if<RunBar::Downloading>(&bar.phase))
        return downloadingContent(*downloading);
    if (const auto* setup = std::get_if<RunBar::Setup>(&bar.phase))
        return setupContent(bar, setup->problem, remoteRun);
    // std::get throws std::bad_variant_access when the phase is not Failed, so a phase added to
    // the variant needs its own branch above this line.
    return failedContent(std::get<RunBar::Failed>(bar.phase).failure);
}

std::optional<XcodeProblem> setupProblemOf(const RunBar& bar)
{
    if (const auto* setup = std::get_if<RunBar::Setup>(&bar.phase))
        return setup->problem;
    return std::nullopt;
}

} // namespace vosk
