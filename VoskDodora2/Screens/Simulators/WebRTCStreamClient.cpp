/*
 * Runs a stream inside a web page and moves the one view that shows it between host widgets.
 * Scripts go out through callPage, which queues them until pageLoaded; answers come in through
 * receivePageMessage and apply, which update the stream's state or settle a waiting remote
 * command. The view ends by dropView at a stop, by viewLost when its host is freed, or in the
 * destructor, and m_page, m_profile and m_pageReady must be reset with it. Changes to the host
 * list end in updateLiveHost, which picks the host and lets placeView do the move.
 */
#include "Screens/Simulators/WebRTCStreamClient.h"

#include "Core/Application/AppResources.h"
#include "Core/Browser/WebEngineAvailability.h"
#include "Core/Browser/WindowStates.h"
#include "Core/Simulators/StreamPageScript.h"
#include "Screens/Browser/ApplicationWindowStates.h"
#include "Screens/Simulators/WebRTCBridge.h"
#include "Screens/Simulators/WebRTCStreamPage.h"
#include "Views/Bridges/EngineProfileShare.h"
#include "Views/Bridges/WebEngineFirstProfile.h"

#include "Configuration/Vidiv.h"
#include "Foundation/EventLoopResumption.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QThread>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>

namespace vosk {
namespace {

using duzudevi::VidivLogLevel;

void logStreamEvent(VidivLogLevel level, const QString& message, const QString& action,
                    const duzudevi::LogFields& extra = {})
{
    duzudevi::LogFields fields = extra;
    fields.insert(QStringLiteral("action"), action);
    duzudevi::Vidiv::logger()->log(level, message, fields);
}

void printStreamLine(const QString& prefix, const QString& line)
{
    // The text is passed as an argument and not as the format, so percent signs in a page's
    // message print as they are.
    std::fprintf(stdout, "%s%s\n", qPrintable(prefix), qPrintable(line));
}

// Reports an exception of the call as its text and success as true, since
// the engine gives a failed script's result as an empty value.
QString guardedCall(const QString& call)
{
    // A thrown Error gives its message, and a thrown plain value gives itself: throw "x" returns
    // "x". The single arg() pass leaves percent signs inside the call alone.
    return QStringLiteral("(function () { try { %1; return true; } catch (error) { return String(error && error.message "
                          "|| error); } })()")
        .arg(call);
}

QWebEngineScript webChannelLibrary()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    file.open(QIODevice::ReadOnly);
    QWebEngineScript script;
    script.setName(QStringLiteral("webrtc-stream-channel"));
    // The same world as the channel set in makeView and the scripts of runInPage, so all of them
    // see the same objects.
    script.setWorldId(QWebEngineScript::MainWorld);
    // Injected before the page's own scripts run, so that QWebChannel is defined when they want
    // it.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(QString::fromUtf8(file.readAll()));
    return script;
}

QWebEngineProfile* makeStreamProfile(QObject* parent)
{
    WebEngineFirstProfile::prepare();
    // Off the record: nothing of one stream (its history, storage or cache) is kept.
    auto* profile = new QWebEngineProfile(parent);
    profile->setHttpCacheType(QWebEngineProfile::NoCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    QWebEngineSettings* settings = profile->settings();
    // Lets the stream's video start without a click in the page.
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    // The page is a file beside its scripts, and it connects to the stream's wss address.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    profile->scripts()->insert(webChannelLibrary());
    return profile;
}

bool hostQualifies(WindowStates& windows, QWidget* view)
{
    // A window in the foreground counts whether or not it is the active one.
    const HostWindowState state = windows.stateOf(view);
    return state == HostWindowState::foregroundActive || state == HostWindowState::foregroundInactive;
}

// Takes the future by value, so it lives in the coroutine's frame until the result arrives.
QCoro::Task<RemoteCommandResult> awaitRemoteCommand(QFuture<RemoteCommandResult> future)
{
    co_return co_await duzudevi::EventLoopResumption<RemoteCommandResult>(std::move(future));
}

} // namespace

WebRTCStreamClient::WebRTCStreamClient(QObject* parent)
    : WebRTCStreamClient(bundledPagePath(), ApplicationWindowStates::shared(), parent)
{
}

// Keeps only a pointer to `windows`, which must therefore outlive this client.
WebRTCStreamClient::WebRTCStreamClient(QString pagePath, WindowStates& windows, QObject* parent)
    : SimulatorStreamClient(parent)
    , m_pagePath(std::move(pagePath))
    , m_windows(&windows)
{
}

// Disconnecting from the view before deleting it keeps viewLost from running on a half-destroyed
// client. If the view died earlier, viewLost has already cleared both pointers and the deletes do
// nothing.
WebRTCStreamClient::~WebRTCStreamClient()
{
    failPendingRemoteCommands(RemoteCommandError::disconnected());
    // The page before its profile, or the engine keeps the profile alive.
    if (m_view)
        m_view->disconnect(this);
    delete m_view.data();
    delete m_profile;
}

QString WebRTCStreamClient::bundledPagePath()
{
    return AppResources::path(QStringLiteral("WebRTC/webrtc_stream.html"));
}

std::optional<QString> WebRTCStreamClient::unavailableReason() const
{
    if (WebEngineAvailability::refusal())
        return rootRefusal;
    return std::nullopt;
}

void WebRTCStreamClient::startStream(const QString& url, const QString& token)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // Clears what the previous stream left, so a refused start does not go on looking active or
    // keep an old size.
    setStreamActive(false);
    setVideoSize(QSizeF());
    if (const std::optional<QString> reason = unavailableReason()) {
        setStatus(*reason);
        return;
    }
    const QString address = StreamPageScript::rewrittenStreamAddress(url);
    // The token goes only where the stream is encrypted.
    if (!address.startsWith(QLatin1String("wss://"))) {
        logStreamEvent(VidivLogLevel::error, QStringLiteral("startStream refused a stream address that is not wss"),
                       QStringLiteral("connect"));
        setStatus(insecureAddressRefusal);
        return;
    }
    // An existing view and its page are used again for the new stream.
    if (!m_view && !makeView())
        return;
    // Kept so that withoutToken can remove it from whatever the page reports.
    m_token = token;
    // Sent before the start call; callPage keeps the order, so the mode is set when the stream
    // begins. On a first start both wait for the page to load.
    callPage({StreamPageScript::setVideoFillMode(m_fillMode), {}});
    callPage({StreamPageScript::startStream(address, token, readyWithin), [](const QString& error) {
                  logStreamEvent(VidivLogLevel::error, QStringLiteral("startStream JavaScript call failed"),
                                 QStringLiteral("connect"), {{QStringLiteral("error"), error}});
              }});
}

void WebRTCStreamClient::stopStream()
{
    Q_ASSERT(QThread::currentThread() == thread());
    // Commands are failed before the view goes, since no answer from the page could settle them
    // afterwards.
    failPendingRemoteCommands(RemoteCommandError::disconnected());
    // A page that is still loading has not run the start script; dropView discards it from the
    // queue, so there is nothing to stop there.
    if (m_view && m_pageReady)
        runInPage({StreamPageScript::stopStream(), {}});
    dropView();
    setStreamActive(false);
}

void WebRTCStreamClient::setVideoFillMode(const QString& mode)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // Any value other than "cover" becomes "contain". Without a view the mode is just remembered,
    // and startStream sends it.
    m_fillMode = mode == u"cover" ? QStringLiteral("cover") : QStringLiteral("contain");
    if (!m_view)
        return;
    callPage({StreamPageScript::setVideoFillMode(m_fillMode), [](const QString& error) {
                  logStreamEvent(VidivLogLevel::warning, QStringLiteral("setVideoFillMode JavaScript call failed"),
                                 QStringLiteral("setVideoFillMode"), {{QStringLiteral("error"), error}});
              }});
}

std::optional<QImage> WebRTCStreamClient::captureSnapshot()
{
    // A view with no area has nothing to grab.
    if (!m_view || m_view->width() < 1 || m_view->height() < 1)
        return std::nullopt;
    QImage picture = m_view->grab().toImage();
    // The numbers are device pixels: on a screen scaled by 2, a view of 100 by 200 prints (200,
    // 400).
    printStreamLine(QStringLiteral("[WebRTCWeb] Captured snapshot: "),
                    QStringLiteral("(%1, %2)").arg(picture.width()).arg(picture.height()));
    return picture;
}

QCoro::Task<RemoteCommandResult> WebRTCStreamClient::runRemoteCommand(QStringList arguments,
                                                                      std::chrono::milliseconds timeLimit)
{
    // This is a plain function and not a coroutine, so the command is registered and handed to
    // callPage before it returns its task.
    Q_ASSERT(QThread::currentThread() == thread());
    auto promise = std::make_shared<QPromise<RemoteCommandResult>>();
    promise->start();
    QFuture<RemoteCommandResult> future = promise->future();
    // The failure travels through the promise, so a caller meets it when awaiting, as with other
    // failures.
    if (!m_view) {
        promise->setException(std::make_exception_ptr(RemoteCommandError::disconnected()));
        promise->finish();
        return awaitRemoteCommand(std::move(future));
    }
    // A fresh id for each command keeps a late answer to an old one from settling a newer one.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    connect(timer.get(), &QTimer::timeout, this, [this, id] {
        const RemoteCommandError timedOut = RemoteCommandError::timeout();
        resolveRemoteCommand(id, nullptr, &timedOut);
    });
    // The limit runs from here, so time spent waiting for the page to load counts against it.
    timer->start(timeLimit);
    m_pendingCommands.emplace(id, PendingCommand{promise, std::move(timer)});
    // The error callback means the script threw in the page, so the command fails now and not at
    // its time limit.
    callPage({StreamPageScript::runRemoteCommand(id, arguments), [this, id](const QString&) {
                  const RemoteCommandError notSent = RemoteCommandError::disconnected();
                  resolveRemoteCommand(id, nullptr, &notSent);
              }});
    return awaitRemoteCommand(std::move(future));
}

bool WebRTCStreamClient::makeView()
{
    if (!QFileInfo(m_pagePath).isFile()) {
        logStreamEvent(VidivLogLevel::error, QStringLiteral("webrtc_stream.html not found in the resources folder"),
                       QStringLiteral("loadHTML"));
        return false;
    }
    // Without a parent, so that this class decides when it is deleted: after the page that uses
    // it.
    m_profile = makeStreamProfile(nullptr);
    m_view = new QWebEngineView();
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    const QUrl address = QUrl::fromLocalFile(QFileInfo(m_pagePath).absoluteFilePath());
    m_page = new WebRTCStreamPage(m_profile, address, m_view);
    m_page->setBackgroundColor(Qt::black);
    // The page belongs to the view, the channel to the page and the bridge to the channel, so
    // deleting the view frees them all.
    auto* channel = new QWebChannel(m_page);
    channel->registerObject(QStringLiteral("bridge"), new WebRTCBridge(this, m_page, channel));
    m_page->setWebChannel(channel, QWebEngineScript::MainWorld);
    m_view->setPage(m_page);
    connect(m_page, &QWebEnginePage::loadFinished, this, &WebRTCStreamClient::pageLoaded);
    // A host deleted with the view inside it takes the view along; this is how the client learns
    // of it.
    connect(m_view, &QObject::destroyed, this, &WebRTCStreamClient::viewLost);
    m_pageReady = false;
    // The load waits for the callback; until pageLoaded reports success, m_pageReady stays false
    // and calls queue up.
    EngineProfileShare::whenAnswered(*m_page, [page = m_page, address] { page->load(address); });
    // Hosts may have registered before there was a view, so the new one is placed among them now.
    updateLiveHost();
    return true;
}

void WebRTCStreamClient::dropView()
{
    m_waitingCalls.clear();
    m_token.clear();
    m_pageReady = false;
    if (!m_view)
        return;
    if (m_liveHost)
        m_liveHost->removeEventFilter(this);
    m_liveHost.clear();
    // Later: a page message may be on the stack that reached this stop.
    m_page->disconnect(this);
    // Without this, the deferred deletion would call viewLost, which could clear the page and
    // profile of a stream started in the meantime.
    m_view->disconnect(this);
    m_view->hide();
    // Taken out of the host, so that the host's own deletion no longer reaches it.
    m_view->setParent(nullptr);
    m_view->deleteLater();
    // Queued after the view's deletion, so the page goes before its profile.
    m_profile->deleteLater();
    m_view = nullptr;
    m_page = nullptr;
    m_profile = nullptr;
    // Signalled last, when the members already say that there is no view.
    setLiveHostToken(std::nullopt);
}

// Runs when the view is destroyed other than by dropView or the destructor. The QPointer m_view
// empties itself; the rest of the stream's state is reset here.
void WebRTCStreamClient::viewLost()
{
    m_page = nullptr;
    m_liveHost.clear();
    m_waitingCalls.clear();
    m_token.clear();
    m_pageReady = false;
    // Deferred, because the view that owns the page is still being destroyed.
    m_profile->deleteLater();
    m_profile = nullptr;
    failPendingRemoteCommands(RemoteCommandError::disconnected());
    setStreamActive(false);
    setLiveHostToken(std::nullopt);
}

void WebRTCStreamClient::pageLoaded(bool ok)
{
    // A later load signal must not run the queue a second time.
    if (!m_page || m_pageReady)
        return;
    if (!ok) {
        logStreamEvent(VidivLogLevel::error, QStringLiteral("The stream page did not load"), QStringLiteral("loadHTML"));
        // A remote command waiting here fails at once as disconnected, through its onError.
        for (const PageCall& call : m_waitingCalls) {
            if (call.onError)
                call.onError(QStringLiteral("The stream page did not load"));
        }
        m_waitingCalls.clear();
        return;
    }
    m_pageReady = true;
    std::vector<PageCall> calls;
    // The queue is emptied before its calls run, so the loop works on a list that nothing else can
    // change.
    calls.swap(m_waitingCalls);
    for (const PageCall& call : calls)
        runInPage(call);
}

void WebRTCStreamClient::callPage(PageCall call)
{
    if (m_pageReady)
        runInPage(call);
    else
        m_waitingCalls.push_back(std::move(call));
}

// Needs a loaded page: callPage and stopStream check m_pageReady, which is reset together with
// m_page.
void WebRTCStreamClient::runInPage(const PageCall& call)
{
    // The engine answers later, when the call may be gone and the client too, hence the copy and
    // the weak pointer.
    auto onError = call.onError;
    const QPointer<WebRTCStreamClient> client(this);
    m_page->runJavaScript(guardedCall(call.script), QWebEngineScript::MainWorld, [client, onError](const QVariant& result) {
        // A bool is the success value of guardedCall; another type of result is taken as the
        // error's text.
        if (!client || !onError || result.typeId() == QMetaType::Bool)
            return;
        onError(result.toString());
    });
}

void WebRTCStreamClient::receivePageMessage(const QVariant& body)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // A body that cannot be read as a known message is ignored.
    if (const std::optional<StreamPageMessage::Message> message = StreamPageMessage::read(body))
        apply(*message);
}

void WebRTCStreamClient::apply(const StreamPageMessage::Message& message)
{
    using namespace StreamPageMessage;
    const QString pagePrefix = QStringLiteral("[WebRTCWeb] ");
    if (std::holds_alternative<Streaming>(message)) {
        setStreamActive(true);
    } else if (const auto* size = std::get_if<VideoSize>(&message)) {
        setVideoSize(size->size);
    } else if (const auto* status = std::get_if<Status>(&message)) {
        // Cleaned once, before the line is stored, printed and left as a breadcrumb.
        const QString line = withoutToken(status->message);
        setStatus(line);
        printStreamLine(pagePrefix, line);
        duzudevi::Vidiv::logger()->breadcrumb(line, QStringLiteral("webrtc"), VidivLogLevel::info, std::nullopt);
    } else if (const auto* log = std::get_if<Log>(&message)) {
        printStreamLine(pagePrefix, withoutToken(log->message));
    } else if (const auto* stats = std::get_if<Stats>(&message)) {
        printStreamLine(QStringLiteral("[WebRTCWeb][Stats] "), withoutToken(stats->message));
    } else if (const auto* error = std::get_if<Error>(&message)) {
        // The status is set before the stream turns inactive, so a listener to that change can
        // already read the reason. Waiting commands are left to their own answer or time limit.
        setStatus(withoutToken(error->message));
        logStreamEvent(VidivLogLevel::warning, QStringLiteral("WebRTC stream reported an error"),
                       QStringLiteral("webrtcBridge"), {{QStringLiteral("message"), m_status}});
        setStreamActive(false);
    } else if (std::holds_alternative<Disconnected>(message)) {
        logStreamEvent(VidivLogLevel::warning, QStringLiteral("WebRTC stream disconnected"), QStringLiteral("webrtcBridge"));
        setStreamActive(false);
        // Unlike after an error, commands waiting on the lost connection are failed at once.
        failPendingRemoteCommands(RemoteCommandError::disconnected());
    } else if (const auto* result = std::get_if<CommandResult>(&message)) {
        resolveRemoteCommand(result->id, &result->result, nullptr);
    } else if (const auto* failure = std::get_if<CommandError>(&message)) {
        const RemoteCommandError reported = RemoteCommandError::reported(failure->message);
        resolveRemoteCommand(failure->id, nullptr, &reported);
    }
}

void WebRTCStreamClient::resolveRemoteCommand(const QString& id, const RemoteCommandResult* result,
                                              const RemoteCommandError* error)
{
    // The first outcome wins: an answer that comes after the timeout finds no entry and is
    // dropped.
    const auto found = m_pendingCommands.find(id);
    if (found == m_pendingCommands.end())
        return;
    PendingCommand pending = std::move(found->second);
    // Removed before the promise finishes, so whoever that wakes no longer sees the command as
    // pending.
    m_pendingCommands.erase(found);
    pending.timeLimit->stop();
    // One of the two pointers must be set; `error` is read only when there is no result.
    if (result)
        pending.promise->addResult(*result);
    else
        pending.promise->setException(std::make_exception_ptr(*error));
    pending.promise->finish();
    // The timer may be the one whose signal runs this.
    pending.timeLimit.release()->deleteLater();
}

void WebRTCStreamClient::failPendingRemoteCommands(const RemoteCommandError& error)
{
    // The ids are copied first, because resolveRemoteCommand erases from the map and would break a
    // loop over it.
    std::vector<QString> ids;
    for (const auto& [id, pending] : m_pendingCommands)
        ids.push_back(id);
    for (const QString& id : ids)
        resolveRemoteCommand(id, nullptr, &error);
}

QString WebRTCStreamClient::withoutToken(const QString& line) const
{
    // Replacing an empty text would insert the mark between all the characters of the line.
    if (m_token.isEmpty())
        return line;
    QString cleaned = line;
    return cleaned.replace(m_token, QLatin1String("[token]"));
}

void WebRTCStreamClient::attachHost(QWidget* view, const QUuid& token)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // Also removes the host's earlier entry, so registering again makes it the newest: with A and
    // B listed, attaching A gives B, A.
    std::erase_if(m_hosts, [view, &token](const StreamHost& host) {
        return !host.view || host.view == view || host.token == token;
    });
    m_hosts.push_back({view, token});
    updateLiveHost();
}

void WebRTCStreamClient::activateHost(const QUuid& token)
{
    const auto found = std::find_if(m_hosts.rbegin(), m_hosts.rend(),
                                    [&token](const StreamHost& host) { return host.token == token; });
    if (found == m_hosts.rend() || !found->view)
        return;
    // The host already holds the view, so the order of hosts stays as it is.
    if (m_view && m_view->parentWidget() == found->view)
        return;
    // Passes the caller's token and not the entry's own, since attachHost erases that entry while
    // still comparing with the token.
    attachHost(found->view, token);
}

void WebRTCStreamClient::detachHost(QWidget* view)
{
    // The entry goes before the new choice, so the view moves to another host or out of its parent
    // before the leaving widget is destroyed.
    std::erase_if(m_hosts, [view](const StreamHost& host) { return !host.view || host.view == view; });
    updateLiveHost();
}

void WebRTCStreamClient::updateLiveHost()
{
    // Working on a copy keeps `chosen` valid even if a listener changes m_hosts during the move.
    std::vector<StreamHost> living;
    std::copy_if(m_hosts.begin(), m_hosts.end(), std::back_inserter(living),
                 [](const StreamHost& host) { return !host.view.isNull(); });
    const auto inFront = std::find_if(living.rbegin(), living.rend(),
                                      [this](const StreamHost& host) { return hostQualifies(*m_windows, host.view); });
    // Searched from the newest back: with A and B in the foreground and C behind, B is chosen;
    // with none in the foreground, C is.
    const StreamHost* chosen = inFront != living.rend() ? &*inFront : (living.empty() ? nullptr : &living.back());
    if (!m_view)
        return;
    if (!chosen || !chosen->view) {
        placeView(nullptr);
        setLiveHostToken(std::nullopt);
        return;
    }
    placeView(chosen->view);
    setLiveHostToken(chosen->token);
}

void WebRTCStreamClient::placeView(QWidget* host)
{
    QWidget* current = m_view->parentWidget();
    if (current == host)
        return;
    // A host being detached is already off the list, so no picture is taken for it.
    const bool leavesHost = current && std::any_of(m_hosts.begin(), m_hosts.end(), [current](const StreamHost& entry) {
        return entry.view == current;
    });
    if (leavesHost) {
        // Must come before the reparenting, while the view still has the size it had in the old
        // host.
        m_handOffPicture = captureSnapshot();
        emit handOffPictureChanged();
    }
    if (m_liveHost)
        m_liveHost->removeEventFilter(this);
    m_liveHost = host;
    // Reparenting hides a widget, hence the show() below. With no host the view stays hidden but
    // is kept.
    m_view->setParent(host);
    if (!host)
        return;
    host->installEventFilter(this);
    m_view->setGeometry(host->rect());
    m_view->show();
}

bool WebRTCStreamClient::eventFilter(QObject* watched, QEvent* event)
{
    // The view always fills its host.
    if (m_view && watched == m_liveHost && event->type() == QEvent::Resize)
        m_view->setGeometry(m_liveHost->rect());
    // Events are only watched, so the host still handles its own resize.
    return false;
}

void WebRTCStreamClient::setStreamActive(bool active)
{
    if (active == m_streamActive)
        return;
    // Stored before the signal, so listeners read the new value; an unchanged value gives no
    // signal. The setters below work alike.
    m_streamActive = active;
    emit streamActiveChanged();
}

void WebRTCStreamClient::setVideoSize(QSizeF size)
{
    if (size == m_videoSize)
        return;
    m_videoSize = size;
    emit videoSizeChanged();
}

void WebRTCStreamClient::setStatus(const QString& status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}

void WebRTCStreamClient::setLiveHostToken(std::optional<QUuid> token)
{
    if (token == m_liveHostToken)
        return;
    m_liveHostToken = token;
    emit liveHostTokenChanged();
}

} // namespace vosk
