/*
 * Drives one engine page and turns its callbacks into the signals and awaited answers of a page
 * engine. Navigation goes out through the page, with the request guard told of direct loads first,
 * and comes back through the handlers in watchPage. evaluate files each script under a number in
 * m_evaluations; the web channel or the console capture later brings that number to
 * settleEvaluation, while a finished load, a dead renderer or the destructor fails what is still
 * owed. snapshot builds on evaluate to wait for frames, and placeInStage and park decide whether
 * the stage's view draws the page.
 */
#include "Screens/Browser/QtWebPageEngine.h"

#include "Core/Browser/LoadFailureText.h"
#include "Core/Browser/TimeoutRace.h"
#include "Core/Browser/WebPageFailure.h"
#include "Core/WebProxy/EngineConnections.h"
#include "Screens/Browser/BrowserProfile.h"
#include "Screens/Browser/BrowserWebPage.h"
#include "Screens/Browser/ScriptResultChannel.h"
#include "Screens/Browser/WebEngineStage.h"
#include "Screens/Browser/WebPageRequestGuard.h"
#include "Views/Bridges/EngineProfileShare.h"

#include <QCoroFuture>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPalette>
#include <QRegularExpression>
#include <QUuid>
#include <QWebChannel>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <algorithm>

namespace vosk {

namespace {

using namespace std::chrono_literals;

QString resourceText(const QString& path)
{
    // A missing resource ends the program, so callers use the text without checking it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("The browser script %s is missing from the build", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

// The isolated world's end of the result channel, run where it is missing.
const QString& resultBridgeSource()
{
    // Read once per process and shared by the document script in installScripts and by the wrapped
    // scripts, which carry it along as a fallback.
    static const QString source = resourceText(QStringLiteral(":/qtwebchannel/qwebchannel.js")) + QLatin1Char('\n')
        + resourceText(QStringLiteral(":/browser/ScriptResults.js"));
    return source;
}

quint32 worldID(WebPageWorld world)
{
    // The application world shares the page's DOM but not its JavaScript globals, so page code
    // cannot see or replace what isolated scripts define there.
    return world == WebPageWorld::main ? QWebEngineScript::MainWorld : QWebEngineScript::ApplicationWorld;
}

QWebEngineScript documentScript(const QString& name, const QString& source, WebPageWorld world)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setWorldId(worldID(world));
    // Document creation comes before the page's own scripts run, so whatever these scripts set up
    // is already there for them. A document that is already open is not touched; changes show from
    // the next one on.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(false);
    return script;
}

QString jsonText(const QJsonValue& value)
{
    // QJsonDocument holds only an array or an object at its top, so a single value is written
    // inside an array and the two brackets are cut off: the text a"b becomes ["a\"b"] and then
    // "a\"b", a quoted literal ready to stand in script source.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString navigatorIdentitySource(const QString& userAgent)
{
    static const QString source = resourceText(QStringLiteral(":/browser/NavigatorIdentity.js"));
    const bool phone = userAgent.contains(u"iPhone");
    QString spliced = source;
    spliced.replace(QStringLiteral("__USER_AGENT__"), jsonText(userAgent));
    // Everything after the first slash: "Mozilla/5.0 (X11)" gives "5.0 (X11)". Like the other
    // texts it goes in as a quoted literal, while the touch points go in as a bare number.
    spliced.replace(QStringLiteral("__APP_VERSION__"), jsonText(userAgent.section(u'/', 1)));
    spliced.replace(QStringLiteral("__PLATFORM__"), jsonText(phone ? QStringLiteral("iPhone") : QStringLiteral("MacIntel")));
    spliced.replace(QStringLiteral("__TOUCH_POINTS__"), phone ? QStringLiteral("5") : QStringLiteral("0"));
    return spliced;
}

// How a script's outcome leaves its world: the isolated world's channel, or
// the console transport of the page's own world.
QString reporter(int id, WebPageWorld world)
{
    // The number ties the report to its entry in m_evaluations. Both ways pass the result as JSON
    // text, so settleEvaluation can treat them alike.
    if (world == WebPageWorld::isolated)
        return QStringLiteral("function (ok, text) { window.__tarnwickReport(%1, ok, text); }").arg(id);
    return QStringLiteral("function (ok, text) { window.webkit.messageHandlers.voskRuntimeLog.postMessage("
                          "{ kind: \"scriptResult\", id: %1, ok: ok, text: text }); }")
        .arg(id);
}

bool isParameterName(const QString& name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
    return identifier.match(name).hasMatch();
}

// The body as an async function called with the arguments; the outcome is
// reported once its promise settles, and the call itself answers true once
// it has started (a body that does not parse answers nothing).
QString wrappedScript(int id, const QString& body, const QVariantMap& arguments, WebPageWorld world)
{
    QStringList names;
    QJsonArray values;
    // Names and values are gathered in the same pass because they are matched by position: the
    // names become the function's parameters and the values the array given to apply.
    for (auto argument = arguments.constBegin(); argument != arguments.constEnd(); ++argument) {
        names.append(argument.key());
        values.append(QJsonValue::fromVariant(argument.value()));
    }
    const QString bridge = world == WebPageWorld::isolated
        ? QStringLiteral("if (typeof window.__tarnwickReport !== \"function\") {\n") + resultBridgeSource()
            + QStringLiteral("\n}\n")
        : QString();
    // The four texts are filled in by one arg call, which does not look for place markers in what
    // it has just inserted, so a body containing "%1" stays as written. The call binds to the
    // literal alone, so the bridge source in front is not searched either.
    return bridge
        + QStringLiteral("(function () {\n"
                         "var report = %1;\n"
                         "var fail = function (error) {\n"
                         "    report(false, error && error.message !== undefined ? String(error.message) : String(error));\n"
                         "};\n"
                         "try {\n"
                         "    (async function (%2) {\n%3\n}).apply(null, %4).then(function (value) {\n"
                         "        var text;\n"
                         "        try { text = JSON.stringify(value); } catch (error) { fail(error); return; }\n"
                         "        report(true, text === undefined ? \"null\" : text);\n"
                         "    }, fail);\n"
                         "} catch (error) { fail(error); }\n"
                         "return true;\n"
                         "})()")
              .arg(reporter(id, world), names.join(QStringLiteral(", ")), body,
                  QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact)));
}

QVariant parsedResult(const QString& text)
{
    // The reverse of jsonText: the brackets let a bare value such as 5 or "a" parse as a document.
    // JSON null, text that does not parse and text with more than one value all give an invalid
    // QVariant.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + QByteArray("]"));
    if (!document.isArray() || document.array().size() != 1)
        return QVariant();
    const QJsonValue value = document.array().at(0);
    return value.isNull() ? QVariant() : value.toVariant();
}

QString failureText(const QWebEngineLoadingInfo& info, const WebPageRequestGuard& guard)
{
    // The engine tells a blocked load as a missing page.
    if (guard.refusedMainFrame() == info.url())
        return loadFailureText(QStringLiteral("net::ERR_BLOCKED_BY_CLIENT"));
    // The proxy answers for the connections it did not make, with an HTTP
    // status or a failed tunnel the engine would tell as the server's fault.
    if (const std::optional<WebConnectionProxy::Failure> failure = EngineConnections::proxy().failureFor(info.url()))
        return loadFailureText(failure->engineError);
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
        return QStringLiteral("the server answered with HTTP status %1.").arg(info.errorCode());
    if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus)
        return loadFailureText(QStringLiteral("net::ERR_ABORTED"));
    return loadFailureText(info.errorString());
}

const QString pageChanged = QStringLiteral("The page changed before the script answered.");

// How long a picture waits for a page's first frame after a load: until it
// arrives, the view shows only the page's background colour.
constexpr auto firstFrameWait = 1000ms;
constexpr auto frameInterval = 16ms;

// Needs an image that is not null, as it reads the pixel at 0, 0; snapshot checks that first. Rows
// are fetched one by one because scan lines may be padded, and the first differing pixel ends the
// search.
bool isOneColour(const QImage& image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    const QRgb first = pixels.pixel(0, 0);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        if (std::any_of(line, line + pixels.width(), [first](QRgb pixel) { return pixel != first; }))
            return false;
    }
    return true;
}

} // namespace

// The order here carries weight: the guard needs the page, the redirect check needs the guard, and
// installScripts needs the marker and the page. The marker holds a fresh UUID, so each engine has
// its own. The page is placed in the stage last, once its interceptor, channel and scripts are in
// place.
QtWebPageEngine::QtWebPageEngine(duzudevi::WebAddressPolicy addresses)
    : m_consoleMarker(QStringLiteral("tarnwick-console-") + QUuid::createUuid().toString(QUuid::Id128)
          + QLatin1Char(':'))
{
    m_page = new BrowserWebPage(BrowserProfile::makeForPage(this), m_consoleMarker, this);
    m_page->setBackgroundColor(QGuiApplication::palette().color(QPalette::Base));
    m_guard = new WebPageRequestGuard(*m_page, std::move(addresses), EngineConnections::sharedProxy());
    m_page->setUrlRequestInterceptor(m_guard);
    // The guard is the page's child, so it lives as long as the page asks.
    m_page->setRedirectRefusal(
        [guard = m_guard](const QUrl& target, bool isMainFrame) { return guard->refusesRedirect(target, isMainFrame); });
    m_results = new ScriptResultChannel(this);
    m_channel = new QWebChannel(this);
    m_channel->registerObject(QStringLiteral("results"), m_results);
    m_page->setWebChannel(m_channel, QWebEngineScript::ApplicationWorld);
    connect(m_results, &ScriptResultChannel::reported, this, &QtWebPageEngine::settleEvaluation);
    m_page->setOnCapturedMessage([this](const QVariant& body) { takeCapturedMessage(body); });
    watchPage();
    installScripts();
    m_stageView = new QWebEngineView(WebEngineStage::window());
    m_stageView->setFocusPolicy(Qt::NoFocus);
    m_stageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_stageView->setPage(m_page);
    placeInStage(QSize(1280, 800));
}

QtWebPageEngine::~QtWebPageEngine()
{
    // No evaluation can have recorded more than m_loadsStarted, so a limit one higher fails them
    // all and leaves no awaiting caller without an outcome.
    failPendingEvaluations(QStringLiteral("The page was closed."), m_loadsStarted + 1);
    // Nothing the closing page still reports reaches the session.
    disconnect(m_page, nullptr, this, nullptr);
    // The view lets the page go, then the page goes before its profile does.
    delete m_stageView;
    delete m_page;
}

void QtWebPageEngine::watchPage()
{
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            // Evaluations remember this count. If one is filed at 3 and a load then starts, the
            // count is 4; when that load ends, the one filed at 3 fails, while one filed during
            // the load, at 4, is kept.
            ++m_loadsStarted;
            m_progress = 0;
            emit loadingStateChanged();
            emit navigationStarted();
            return;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            failPendingEvaluations(pageChanged, m_loadsStarted);
            m_progress = 1;
            emit loadingStateChanged();
            emit pageStateChanged();
            emit navigationFinished();
            return;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
        case QWebEngineLoadingInfo::LoadFailedStatus:
            // A failed or stopped load also settles the old evaluations before any signal goes
            // out. The progress keeps its last value here; the next start sets it back to 0.
            failPendingEvaluations(pageChanged, m_loadsStarted);
            emit loadingStateChanged();
            emit pageStateChanged();
            emit navigationFailed(failureText(info, *m_guard));
            return;
        }
    });
    connect(m_page, &QWebEnginePage::loadProgress, this, [this](int percent) {
        m_progress = percent / 100.0;
        emit loadingStateChanged();
    });
    connect(m_page, &QWebEnginePage::urlChanged, this, &WebPageEngine::pageStateChanged);
    connect(m_page, &QWebEnginePage::titleChanged, this, &WebPageEngine::pageStateChanged);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
        [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
            if (status == QWebEnginePage::NormalTerminationStatus)
                return;
            // The renderer takes its documents with it, so evaluations of the current load fail
            // too, hence the limit one above the count.
            failPendingEvaluations(QStringLiteral("The web content process ended."), m_loadsStarted + 1);
            emit loadingStateChanged();
            emit renderProcessEnded();
        });
}

QUrl QtWebPageEngine::url() const
{
    return m_page->url();
}

QString QtWebPageEngine::title() const
{
    // The engine shows the address as the title of a page that has none.
    const QString title = m_page->title();
    return title == m_page->url().toString(QUrl::RemoveScheme).mid(2) || title == m_page->url().toString()
        ? QString()
        : title;
}

bool QtWebPageEngine::canGoBack() const
{
    return m_page->history()->canGoBack();
}

bool QtWebPageEngine::canGoForward() const
{
    return m_page->history()->canGoForward();
}

bool QtWebPageEngine::isLoading() const
{
    return m_page->isLoading();
}

double QtWebPageEngine::loadProgress() const
{
    return m_progress;
}

QWebEngineView* QtWebPageEngine::shownIn() const
{
    // Null while no view has the page; otherwise the stage's view or a host's, whichever took it
    // last.
    return QWebEngineView::forPage(m_page);
}

WebPageMode QtWebPageEngine::mode() const
{
    const QWebEngineView* view = shownIn();
    // The stage's view counts like a host's. Once park has hidden it, a page that sits there is
    // staticPage, and snapshot refuses it.
    return view && view->isVisible() ? WebPageMode::full : WebPageMode::staticPage;
}

void QtWebPageEngine::load(const QUrl& url)
{
    // The guard learns the address before the load is handed over, so it already knows of it when
    // the page's request arrives. The load itself may run later, once whenAnswered calls back.
    m_guard->expectBrowserLoad(url);
    EngineProfileShare::whenAnswered(*m_page, [page = m_page, url] { page->load(url); });
}

void QtWebPageEngine::stop()
{
    m_page->triggerAction(QWebEnginePage::Stop);
}

// Steps in the history and reloads are the guard's to judge: an entry may be
// one the person reached before the agent held the page.
void QtWebPageEngine::goBack()
{
    m_page->triggerAction(QWebEnginePage::Back);
}

void QtWebPageEngine::goForward()
{
    m_page->triggerAction(QWebEnginePage::Forward);
}

void QtWebPageEngine::reload()
{
    m_page->triggerAction(QWebEnginePage::Reload);
}

void QtWebPageEngine::setUserAgent(const QString& userAgent)
{
    // Stored before installScripts, which reads it to build the navigator script. The guard gets
    // the same text, so that requests and scripts can tell of one browser.
    m_userAgent = userAgent;
    m_guard->setUserAgent(userAgent);
    installScripts();
}

void QtWebPageEngine::setUserScripts(const QList<WebPageUserScript>& scripts)
{
    m_userScripts = scripts;
    installScripts();
}

void QtWebPageEngine::installScripts()
{
    QWebEngineScriptCollection& scripts = m_page->scripts();
    // The collection is rebuilt whole at each change, so the engine's own scripts must go in again
    // along with the caller's. An empty user agent leaves out the navigator script.
    scripts.clear();
    static const QString transport = resourceText(QStringLiteral(":/browser/ConsoleTransport.js"));
    // The shared source keeps its placeholder; only this copy receives the engine's marker, the
    // same one BrowserWebPage was given.
    QString markedTransport = transport;
    markedTransport.replace(QStringLiteral("__MARKER__"), jsonText(m_consoleMarker));
    scripts.insert(documentScript(QStringLiteral("tarnwick-console-transport"), markedTransport, WebPageWorld::main));
    scripts.insert(
        documentScript(QStringLiteral("tarnwick-script-results"), resultBridgeSource(), WebPageWorld::isolated));
    if (!m_userAgent.isEmpty())
        scripts.insert(documentScript(
            QStringLiteral("tarnwick-navigator"), navigatorIdentitySource(m_userAgent), WebPageWorld::main));
    for (const WebPageUserScript& script : m_userScripts)
        scripts.insert(documentScript(script.name, script.source, script.world));
}

void QtWebPageEngine::runScript(const QString& source, WebPageWorld world)
{
    m_page->runJavaScript(source, worldID(world));
}

QCoro::Task<QVariant> QtWebPageEngine::evaluate(QString body, QVariantMap arguments, WebPageWorld world)
{
    // The names are spliced into the source as parameters, so a name like "a-b" would break the
    // whole script. It is turned down before a number is taken or anything is filed.
    for (auto argument = arguments.constBegin(); argument != arguments.constEnd(); ++argument) {
        if (!isParameterName(argument.key()))
            throw WebPageFailure::scriptFailed(
                QStringLiteral("\"%1\" cannot name a script's argument.").arg(argument.key()));
    }
    const int id = ++m_lastEvaluation;
    auto answer = std::make_shared<Answer>();
    // Filed before the script is sent, so that an outcome always finds its entry.
    m_evaluations.insert(id, {answer, m_loadsStarted});
    QPointer<QtWebPageEngine> self(this);
    m_page->runJavaScript(wrappedScript(id, body, arguments, world), worldID(world), [self, id](const QVariant& started) {
        // The wrapper returns true as soon as it has started, so anything else means that it did
        // not run, for example because the body does not parse. The weak pointer covers an engine
        // that is gone by the time the engine process replies.
        if (self && started != QVariant(true))
            self->settleEvaluation(id, false, QStringLiteral("The script could not run in the page."));
    });
    const QFuture<QVariant> outcome = answer->future();
    co_return co_await outcome;
}

void QtWebPageEngine::settleEvaluation(int id, bool ok, const QString& text)
{
    // Taking the entry out lets only the first outcome count. A late or unknown number yields an
    // empty entry with a null answer and is dropped.
    const std::shared_ptr<Answer> answer = m_evaluations.take(id).answer;
    if (!answer)
        return;
    if (ok)
        answer->settle(parsedResult(text));
    else
        answer->fail(std::make_exception_ptr(WebPageFailure::scriptFailed(text)));
}

void QtWebPageEngine::failPendingEvaluations(const QString& reason, int startedBeforeLoad)
{
    for (auto evaluation = m_evaluations.begin(); evaluation != m_evaluations.end();) {
        // Evaluations filed at or after the given count belong to a document that is still alive
        // and stay. Callers pass the current count to spare those, or one more to spare none.
        if (evaluation->loadsStarted >= startedBeforeLoad) {
            ++evaluation;
            continue;
        }
        evaluation->answer->fail(std::make_exception_ptr(WebPageFailure::scriptFailed(reason)));
        evaluation = m_evaluations.erase(evaluation);
    }
}

void QtWebPageEngine::takeCapturedMessage(const QVariant& body)
{
    const QVariantMap message = body.toMap();
    // Scripts of the page's own world report over the same path as captured console output, so the
    // kind tells them apart. A report without an id reads as 0, which matches nothing, since
    // numbering starts at 1.
    if (message.value(QStringLiteral("kind")) != QStringLiteral("scriptResult")) {
        emit consoleMessage(body);
        return;
    }
    settleEvaluation(message.value(QStringLiteral("id")).toInt(), message.value(QStringLiteral("ok")).toBool(),
        message.value(QStringLiteral("text")).toString());
}

QCoro::Task<> QtWebPageEngine::drawn()
{
    TimeoutRacers::Operation<QVariant> frames = [this](duzudevi::CancellationToken) {
        // An animation callback runs before its frame is painted, so the second one shows that the
        // first frame has been passed. The token goes unused: after a timeout the evaluation stays
        // filed until it reports, a load ends or the engine goes.
        return evaluate(QStringLiteral("await new Promise((resolve) => requestAnimationFrame(() => "
                                       "requestAnimationFrame(resolve)));"),
            {}, WebPageWorld::isolated);
    };
    try {
        co_await withTimeout<QVariant>(2s, WebPageFailure::snapshotFailed(WebPageMode::full), std::move(frames));
    } catch (const std::exception&) {
        // A page that draws no frames is pictured as it stands.
    }
}

QCoro::Task<QImage> QtWebPageEngine::snapshot(QSize pageSize, double scale)
{
    QPointer<QWebEngineView> view = shownIn();
    if (!view || !view->isVisible())
        throw duzudevi::UserFacingError(
            QStringLiteral("The page is in no window, so nothing of it is drawn."), QStringLiteral("web_page_not_drawn"));
    // A page in the stage is drawn larger for the picture; one the person
    // sees is pictured as it shows.
    const bool zoomed = view == m_stageView && scale != 1.0;
    if (zoomed) {
        m_page->setZoomFactor(scale);
        view->resize(pageSize * scale);
    }
    QPointer<QtWebPageEngine> self(this);
    co_await drawn();
    const QRect area(QPoint(), zoomed ? pageSize * scale : pageSize);
    QImage picture;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Checked on every round, because the engine or the view may have been destroyed while the
        // coroutine was suspended.
        if (!self || !view)
            throw duzudevi::UserFacingError(QStringLiteral("The page was closed."), QStringLiteral("web_page_closed"));
        picture = view->grab(area).toImage();
        // A picture of one colour may only be the background before the first frame, so it is
        // grabbed again every 16 ms. A page that really is blank costs the full second and is then
        // returned as it is.
        if (picture.isNull() || !isOneColour(picture) || std::chrono::milliseconds(waited.elapsed()) >= firstFrameWait)
            break;
        co_await duzudevi::sleepFor(frameInterval, duzudevi::CancellationToken());
    }
    // Undone before the null check, so a failed grab does not leave the page enlarged.
    if (zoomed) {
        m_page->setZoomFactor(1.0);
        view->resize(pageSize);
    }
    if (picture.isNull())
        throw duzudevi::UserFacingError(QStringLiteral("The page could not be drawn."), QStringLiteral("web_page_not_drawn"));
    co_return picture;
}

void QtWebPageEngine::setGuardedForAgent(bool guarded)
{
    m_guard->setGuarded(guarded);
}

void QtWebPageEngine::setAnswersDialogs(bool answers)
{
    m_page->setAnswersDialogs(answers);
}

void QtWebPageEngine::suspendMedia()
{
    // Muting covers the whole page, including media in subframes, which the script's query of the
    // main document does not reach. Nothing in this class unmutes it again.
    m_page->setAudioMuted(true);
    m_page->runJavaScript(QStringLiteral("document.querySelectorAll('audio, video').forEach((media) => media.pause());"),
        QWebEngineScript::ApplicationWorld);
}

void QtWebPageEngine::placeInStage(QSize pageSize)
{
    if (!m_stageView)
        return;
    // Taking the page over removes it from a host's view that still has it. The check skips this
    // when the stage holds it already, and then only size and visibility are set.
    if (QWebEngineView::forPage(m_page) != m_stageView)
        m_stageView->setPage(m_page);
    m_stageView->resize(pageSize);
    m_stageView->show();
    m_page->setVisible(true);
}

void QtWebPageEngine::park()
{
    // A host's view is left as it is; only the stage's own view is hidden. The page is marked
    // invisible in either case, and placeInStage reverses both steps.
    if (m_stageView && QWebEngineView::forPage(m_page) == m_stageView)
        m_stageView->hide();
    m_page->setVisible(false);
}

} // namespace vosk
