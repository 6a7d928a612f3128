#pragma once

#include "Views/Bridges/WebEnginePart.h"

#include <QUuid>
#include <QWidget>

#include <functional>

namespace vosk {

class WebPageSession;

// The place where a browser panel shows its chat's live page; the web
// engine's module makes the real one (`BrowserLiveHost`). GUI thread.
class LivePageHost : public QWidget {
public:
    using Maker = std::function<LivePageHost*()>;
    static WebEnginePart<Maker>& makers();
    // A new host, parentless; one that shows nothing when the module could
    // not be loaded (then no page exists to show either).
    static LivePageHost* make();

    using QWidget::QWidget;

    // Registers the host with the session under the panel's token.
    virtual void setSession(WebPageSession* session, const QUuid& token) = 0;
    virtual WebPageSession* session() const = 0;
    // Whether the page is in this host now.
    virtual bool showsPage() const = 0;
};

} // namespace vosk
