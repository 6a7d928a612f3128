/*
 * Hands out page hosts from the registered maker, or an empty widget that only remembers its
 * session when no maker is there.
 */
#include "Screens/Browser/LivePageHost.h"

#include "Core/Browser/WebPageSession.h"

#include <QPointer>

namespace vosk {

namespace {

class EmptyPageHost final : public LivePageHost {
public:
    void setSession(WebPageSession* session, const QUuid&) override { m_session = session; }
    WebPageSession* session() const override { return m_session; }
    bool showsPage() const override { return false; }

private:
    // Turns null by itself when the session is destroyed, so session() cannot return a dangling
    // pointer.
    QPointer<WebPageSession> m_session;
};

} // namespace

WebEnginePart<LivePageHost::Maker>& LivePageHost::makers()
{
    static WebEnginePart<Maker> part;
    return part;
}

LivePageHost* LivePageHost::make()
{
    if (const Maker* maker = makers().maker())
        return (*maker)();
    return new EmptyPageHost;
}

} // namespace vosk
