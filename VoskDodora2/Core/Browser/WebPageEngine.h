#pragma once

#include "Core/Browser/WebPageMode.h"
#include "Core/Browser/WebPageUserScript.h"

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

namespace vosk {

// One page of the web engine, as a browser page session drives it: its
// history, its scripts and its pictures. The real engine lives with the
// screens; tests drive a fake one. Every call and signal is on the GUI thread.
class WebPageEngine : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The page's current address; empty when it has none.
    virtual QUrl url() const = 0;
    // Empty when the page has no title.
    virtual QString title() const = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual bool isLoading() const = 0;
    // Estimated progress of the load under way, 0 to 1.
    virtual double loadProgress() const = 0;
    // Full while the page sits in a window, static while it sits in none.
    virtual WebPageMode mode() const = 0;

    virtual void load(const QUrl& url) = 0;
    virtual void stop() = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual void reload() = 0;

    // The user agent the page's requests and navigator report.
    virtual void setUserAgent(const QString& userAgent) = 0;
    // The scripts run at the start of every document, in their order.
    virtual QList<WebPageUserScript> userScripts() const = 0;
    virtual void setUserScripts(const QList<WebPageUserScript>& scripts) = 0;

    // Runs a script in the page now without waiting for it; its result and
    // errors are dropped.
    virtual void runScript(const QString& source, WebPageWorld world) = 0;
    // Runs `body` as the body of an async function whose named parameters are
    // the arguments' keys, and gives what it returns once its promise settles.
    // Throws WebPageFailure::scriptFailed with the page's message when the
    // body throws or cannot run. It may never finish: callers bound it.
    virtual QCoro::Task<QVariant> evaluate(QString body, QVariantMap arguments, WebPageWorld world) = 0;
    // A picture of the page laid out at `pageSize`, `scale` pixels per point.
    // Throws duzudevi::UserFacingError with the engine's reason.
    virtual QCoro::Task<QImage> snapshot(QSize pageSize, double scale) = 0;

    // While the agent holds the page, its requests (every hop, subresource,
    // frame and form) may not reach local or private hosts.
    virtual void setGuardedForAgent(bool guarded) = 0;
    // While an agent action runs, page dialogs are answered without showing
    // them, and the answer is noted in the page's console.
    virtual void setAnswersDialogs(bool answers) = 0;
    virtual void suspendMedia() = 0;
    // Keeps the page laid out at `pageSize` in a window nobody sees, so that
    // it is drawn (full mode).
    virtual void placeInStage(QSize pageSize) = 0;
    // Takes the page out of every window (static mode).
    virtual void park() = 0;

signals:
    void navigationStarted();
    void navigationFinished();
    // `description` is a sentence the person can read.
    void navigationFailed(const QString& description);
    // The process that renders the page ended; the next load starts a new one.
    void renderProcessEnded();
    // The address, title or history changed.
    void pageStateChanged();
    // The loading flag or the progress changed.
    void loadingStateChanged();
    // One call of the page's console capture, as the page posted it.
    void consoleMessage(const QVariant& body);
};

} // namespace vosk
