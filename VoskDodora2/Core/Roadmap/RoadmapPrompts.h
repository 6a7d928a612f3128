#pragma once

#include "Core/Roadmap/Roadmap.h"

#include <QString>
#include <QStringList>

// The roadmap as the agent reads it in a request's text.
namespace vosk {

inline const QString emptyRoadmapListing = QStringLiteral("Roadmap:\nnone yet.");

// True for two or more non-empty lines, else for more than two sentences or
// more than 59 words: a prompt that says what to build in some detail.
bool promptIsDetailed(const QString& prompt);

// "Roadmap:\nnone yet." without items; else a header with how many are done
// and one line per ticket with its id, status word, title and mockups.
QString roadmapListing(const Roadmap& roadmap);

// The listing; for an empty roadmap, "none yet." followed by what the agent
// should know about a project's first request and a short brief.
QString roadmapPromptBlock(const Roadmap& roadmap, bool isFirstRequest, bool isShortBrief);

// The request to implement one ticket and nothing else; the last open ticket
// also asks for three to five new ones, and the attached mockups are named.
QString roadmapItemPrompt(const RoadmapItem& item, bool isLastOpenItem, const QStringList& attachedMockupTitles);

} // namespace vosk
