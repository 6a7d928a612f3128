#pragma once

#include "Screens/SignIn/SignInWaitingWindow.h"
#include "Screens/SignIn/WebSignInSheet.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPushButton>
#include <QUrl>

namespace signintesting {

// A browser the test scripts: it keeps every address it is asked to open
// and says whether it could open it.
struct ScriptedBrowser {
    QList<QUrl> opened;
    bool opens = true;

    duzudevi::BrowserOpener opener()
    {
        return [this](const QUrl& url) {
            opened.append(url);
            return opens;
        };
    }
};

// Runs what the event loop has queued, window deletions included.
inline void settle()
{
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The person presses Cancel in the sheet's waiting window.
inline void pressCancel(const vosk::WebSignInSheet& sheet)
{
    sheet.waitingWindow()->cancelButton()->click();
}

} // namespace signintesting
