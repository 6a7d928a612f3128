/*
 * Keeps one fixed sentence per listed compaction reason and looks it up in both directions. A note
 * carries no marker beyond its wording, so rewording an entry means that text logged with the old
 * wording is no longer recognised.
 */
#include "Core/ChatSession/CompactionNotes.h"

#include <array>
#include <utility>

namespace vosk::CompactionNotes {

namespace {

using duzudevi::CompactionReason;

const std::array<std::pair<CompactionReason, QString>, 4> notes{{
    {CompactionReason::requested, QStringLiteral("Compacted the context")},
    {CompactionReason::agent, QStringLiteral("Compacted the context as asked")},
    {CompactionReason::threshold, QStringLiteral("Compacted the context to fit the window")},
    {CompactionReason::overflow, QStringLiteral("Compacted the context after the provider refused the request")},
}};

} // namespace

QString text(CompactionReason reason)
{
    for (const auto& [noteReason, noteText] : notes)
        if (noteReason == reason)
            return noteText;
    // A reason without an entry falls back to the first sentence, so `requested` has to stay at
    // the front.
    return notes.front().second;
}

bool isNote(const QString& text)
{
    for (const auto& note : notes)
        if (note.second == text)
            return true;
    return false;
}

} // namespace vosk::CompactionNotes
