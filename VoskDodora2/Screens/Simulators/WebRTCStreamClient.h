#pragma once

#include "Core/Simulators/SimulatorStreamClient.h"
#include "Core/Simulators/StreamPageMessage.h"

#include <QImage>
#include <QPointer>
#include <QUuid>
#include <QVariant>
#include <QWebEngineView>
#include <QWidget>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTimer;
class QWebEngineProfile;
template<class T> class QPromise;

namespace vosk {

class WindowStates;
class WebRTCStreamPage;

// A remote simulator's stream in the web engine: the bundled stream page
// ("WebRTC/webrtc_stream.html" of the app's resources) in one web view that
// is made at the first stream and dropped at stop. The page's messages come
// back through the web channel's "bridge" object. Places that show the
// stream register as hosts; the one view sits in one of them (the newest
// whose window is in the foreground, else the newest), and moving it leaves
// a still picture for the place it left. GUI thread only.
class WebRTCStreamClient final : public SimulatorStreamClient {
    Q_OBJECT

public:
    // The page at `pagePath` (the app's own by default); host windows as
    // `windows` tells (the application's by default).
    explicit WebRTCStreamClient(QObject* parent = nullptr);
    WebRTCStreamClient(QString pagePath, WindowStates& windows, QObject* parent = nullptr);
    ~WebRTCStreamClient() override;

    static QString bundledPagePath();
    static inline const QString rootRefusal = QStringLiteral(
        "Remote simulators do not run as the root user. Start Tarnwick as a regular user to use them.");
    static inline const QString insecureAddressRefusal =
        QStringLiteral("The simulator's stream address is not secure, so it was not opened.");

    // How long the instance may take to name its relays once the stream's
    // socket is open; tests shorten it.
    std::chrono::milliseconds readyWithin = std::chrono::seconds(30);

    bool isStreamActive() const override { return m_streamActive; }
    QSizeF videoSize() const override { return m_videoSize; }
    QString status() const override { return m_status; }
    std::optional<QString> unavailableReason() const override;
    void startStream(const QString& url, const QString& token) override;
    void stopStream() override;
    void setVideoFillMode(const QString& mode) override;
    std::optional<QImage> captureSnapshot() override;
    QCoro::Task<RemoteCommandResult> runRemoteCommand(QStringList arguments,
                                                      std::chrono::milliseconds timeLimit) override;

    // Registers a place that may show the stream under a token and chooses
    // the live host again; a view and a token each name one host.
    void attachHost(QWidget* view, const QUuid& token);
    // The host's window came to the front: the stream moves there.
    void activateHost(const QUuid& token);
    void detachHost(QWidget* view);
    // The host that holds the view now; none while none does (and while no
    // stream is shown).
    std::optional<QUuid> liveHostToken() const { return m_liveHostToken; }
    // What the view showed before it last moved from one host to another.
    const std::optional<QImage>& handOffPicture() const { return m_handOffPicture; }
    // The view while a stream is shown, else none.
    QWebEngineView* webView() const { return m_view.data(); }
    // How many remote commands wait for their result.
    int pendingRemoteCommandCount() const { return int(m_pendingCommands.size()); }

    // A message the bundled page posted (the bridge checked where from).
    void receivePageMessage(const QVariant& body);

signals:
    void liveHostTokenChanged();
    void handOffPictureChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct StreamHost {
        QPointer<QWidget> view;
        QUuid token;
    };
    struct PendingCommand {
        std::shared_ptr<QPromise<RemoteCommandResult>> promise;
        std::unique_ptr<QTimer> timeLimit;
    };
    struct PageCall {
        QString script;
        // Logged when the page reports an error; none ignores errors.
        std::function<void(const QString& error)> onError;
    };

    bool makeView();
    void dropView();
    void viewLost();
    void pageLoaded(bool ok);
    void callPage(PageCall call);
    void runInPage(const PageCall& call);
    void updateLiveHost();
    void placeView(QWidget* host);
    void setStreamActive(bool active);
    void setVideoSize(QSizeF size);
    void setStatus(const QString& status);
    void setLiveHostToken(std::optional<QUuid> token);
    void apply(const StreamPageMessage::Message& message);
    void resolveRemoteCommand(const QString& id, const RemoteCommandResult* result, const RemoteCommandError* error);
    void failPendingRemoteCommands(const RemoteCommandError& error);
    QString withoutToken(const QString& line) const;

    QString m_pagePath;
    WindowStates* m_windows;
    bool m_streamActive = false;
    QSizeF m_videoSize;
    QString m_status;
    QString m_fillMode = QStringLiteral("contain");
    QString m_token;
    QWebEngineProfile* m_profile = nullptr;
    // A host that is freed frees the view it holds.
    QPointer<QWebEngineView> m_view;
    WebRTCStreamPage* m_page = nullptr;
    bool m_pageReady = false;
    std::vector<PageCall> m_waitingCalls;
    std::map<QString, PendingCommand> m_pendingCommands;
    std::vector<StreamHost> m_hosts;
    QPointer<QWidget> m_liveHost;
    std::optional<QUuid> m_liveHostToken;
    std::optional<QImage> m_handOffPicture;
};

} // namespace vosk
