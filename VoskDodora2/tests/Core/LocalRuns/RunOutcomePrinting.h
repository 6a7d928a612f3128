/*
 * Gives googletest readable text for runs' outcomes in place of raw bytes. It finds these
 * overloads by argument-dependent lookup, so they must stay in the namespace of the types they
 * print, and a failed outcome is handed on to the overload for its failure.
 */
#pragma once

#include "Core/LocalRuns/RunOutcome.h"

#include <ostream>

namespace vosk {

// How a failed expectation shows runs' outcomes.
inline void PrintTo(const RunFailure& failure, std::ostream* out)
{
    *out << "{" << failure.repositoryName.toStdString() << " | " << failure.what.toStdString() << " | "
         << failure.reason.toStdString() << " | " << (failure.endedAfterStarting ? "ended after starting" : "not started")
         << " | output \"" << failure.output.toStdString() << "\"}";
}

inline void PrintTo(const RunOutcome& outcome, std::ostream* out)
{
    // The last branch takes whatever alternative is left, so one added to the variant prints as
    // "stopped" until it gets a branch here.
    if (const auto* up = std::get_if<RunUp>(&outcome.value))
        *out << "up at " << up->url.toString().toStdString() << ", output \"" << up->output.toStdString() << "\"";
    else if (const auto* notAllowed = std::get_if<RunOutcome::NotAllowed>(&outcome.value))
        *out << "not allowed: " << notAllowed->text.toStdString();
    else if (const auto* failed = std::get_if<RunOutcome::Failed>(&outcome.value))
        PrintTo(failed->failure, out);
    else if (std::holds_alternative<RunOutcome::NeedsCommand>(outcome.value))
        *out << "needs a command";
    else
        *out << "stopped";
}

} // namespace vosk
