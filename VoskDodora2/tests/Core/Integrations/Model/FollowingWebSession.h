#pragma once

#include "Core/Integrations/SignIn/MCPOAuthWebSession.h"
#include "Core/SignIn/BrowserSignIn.h"
#include "FollowingBrowser.h"

#include <QCoreApplication>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace vosk::testing {

// The person's browser and the sign-in's waiting window. Signing in, the
// browser loads the page and follows its redirects, and a "tarnwick:" link
// goes to the app the way the desktop's link hand-off hands it on. Giving
// up, the person closes the waiting window.
class FollowingWebSession final : public MCPOAuthWebSession {
public:
    enum class Person { signsIn, givesUp };

    explicit FollowingWebSession(Person person = Person::signsIn)
        : m_person(person)
    {
        m_browser.openLink = [](const QUrl& link) { BrowserSignIn::offer(link); };
    }

    bool start(const QUrl& page, EndHandler onEnd) override
    {
        ++starts;
        if (onStart)
            onStart();
        if (m_person == Person::givesUp)
            QTimer::singleShot(0, QCoreApplication::instance(), std::move(onEnd));
        else
            m_browser.opener()(page);
        return true;
    }

    void cancel() override { }

    int starts = 0;
    // Runs as the page opens, before it loads.
    std::function<void()> onStart;

private:
    Person m_person;
    testsupport::FollowingBrowser m_browser;
};

} // namespace vosk::testing
