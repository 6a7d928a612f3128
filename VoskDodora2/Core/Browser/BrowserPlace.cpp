/*
 * Both functions count an engine's refusal as something to show; the first only looks the session
 * up, while open asks for it to be shown.
 */
#include "Core/Browser/BrowserPlace.h"

#include "Core/Browser/BrowserSessions.h"
#include "Core/Browser/WebEngineAvailability.h"

namespace vosk::BrowserPlace {

bool hasSomethingToShow(const BrowserSessions& sessions, const QString& chatKey)
{
    return sessions.session(chatKey) != nullptr || WebEngineAvailability::refusal().has_value();
}

bool open(BrowserSessions& sessions, const QString& chatKey)
{
    return sessions.show(chatKey) != nullptr || WebEngineAvailability::refusal().has_value();
}

} // namespace vosk::BrowserPlace
