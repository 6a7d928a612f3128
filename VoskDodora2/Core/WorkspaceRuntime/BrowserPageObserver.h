#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

namespace vosk {

class WebPageSession;

// Tells its owner the address of a browser page: once when it starts
// watching, again whenever the address changes, and none when it stops
// (it goes, or the page is ended). Main thread only.
class BrowserPageObserver final : public QObject {
    Q_OBJECT

public:
    using Change = std::function<void(const std::optional<QUrl>& url)>;

    BrowserPageObserver(WebPageSession& session, Change onChange, QObject* parent = nullptr);
    ~BrowserPageObserver() override;

private:
    void sessionChanged();
    void report(const std::optional<QUrl>& url);

    QPointer<WebPageSession> m_session;
    Change m_onChange;
    std::optional<QUrl> m_url;
    bool m_hasReported = false;
};

} // namespace vosk
