#pragma once

#include "Core/SignIn/BrowserSignIn.h"
#include "Support/TaskOutcome.h"

#include "RunTask.h"
#include "ScriptedBrowser.h"

#include <gtest/gtest.h>

namespace vosk::testing {

// Leaves no sign-in waiting for the next test.
inline void endPendingBrowserSignIn()
{
    if (BrowserSignIn::waiting())
        BrowserSignIn::finish(BrowserSignIn::waiting()->id, std::optional<QUrl>());
}

// Starts a browser sign-in whose page the browser only records, and returns
// once the page was opened: the test then plays the provider. The sign-in
// opens its page on the event loop, so the browser is told before that.
template<class T>
std::shared_ptr<TaskOutcome<T>> startWithPageOpened(testsupport::ScriptedBrowser& browser, QCoro::Task<T> signIn)
{
    browser.setLoadsPages(false);
    const qsizetype opened = browser.openedPages().size();
    std::shared_ptr<TaskOutcome<T>> outcome = startTask(std::move(signIn));
    EXPECT_TRUE(testsupport::waitUntil([&] { return browser.openedPages().size() == opened + 1; }));
    return outcome;
}

} // namespace vosk::testing
