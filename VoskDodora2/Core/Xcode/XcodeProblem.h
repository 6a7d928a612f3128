#pragma once

#include <QString>

namespace vosk {

// Why iOS apps cannot be built and run here yet. `unavailableHere` is this
// computer's own: it cannot run Xcode at all, so no setup would help;
// `noXcode` is for a computer that could run one that is not installed.
struct XcodeProblem {
    enum class Kind { tooOld, needsSetup, noSimulators, intelMac, noXcode, unavailableHere };

    Kind kind = Kind::noXcode;
    // tooOld: the version; needsSetup: the ".app" path; noSimulators: the
    // developer folder; empty for the others.
    QString detail;

    static XcodeProblem tooOld(QString version) { return {Kind::tooOld, std::move(version)}; }
    static XcodeProblem needsSetup(QString appPath) { return {Kind::needsSetup, std::move(appPath)}; }
    static XcodeProblem noSimulators(QString developerDirectory) { return {Kind::noSimulators, std::move(developerDirectory)}; }
    static XcodeProblem intelMac() { return {Kind::intelMac, {}}; }
    static XcodeProblem noXcode() { return {Kind::noXcode, {}}; }
    static XcodeProblem unavailableHere() { return {Kind::unavailableHere, {}}; }

    bool operator==(const XcodeProblem&) const = default;
};

// What the agent is told of the problem (run_app, xcode_build).
QString agentSetupMessage(const XcodeProblem& problem);

} // namespace vosk
