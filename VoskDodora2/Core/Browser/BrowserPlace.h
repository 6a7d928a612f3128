#pragma once

#include <QString>

namespace vosk {

class BrowserSessions;

// Where a chat's page shows, as the side column or the layer over the chat.
// Where no engine may run the place still opens, and says why in place of
// the page, so that asking for the browser never answers with nothing.
namespace BrowserPlace {

// The chat has its page, or no engine may run here.
bool hasSomethingToShow(const BrowserSessions& sessions, const QString& chatKey);
// Opens the chat's page for the person; whether the place has something to
// show now.
bool open(BrowserSessions& sessions, const QString& chatKey);

} // namespace BrowserPlace

} // namespace vosk
