#pragma once

#include "Core/Browser/WebPageEngine.h"
#include "Foundation/FirstOutcome.h"
#include "Foundation/WebAddressPolicy.h"

#include <QHash>
#include <QPointer>

#include <memory>

class QWebChannel;
class QWebEngineView;

namespace vosk {

class BrowserWebPage;
class ScriptResultChannel;
class WebPageRequestGuard;

// A browser page on Qt WebEngine: one engine page on a profile of its own,
// drawn in its own view in the never-mapped stage window until a host shows
// it. Scripts with an answer run as async function bodies whose outcome
// comes back over a web channel bound to the isolated world (scripts of the
// page's own world report through the console capture's transport). While
// the agent holds the page, its requests go only where the address policy
// allows. GUI thread.
class QtWebPageEngine final : public WebPageEngine {
public:
    explicit QtWebPageEngine(duzudevi::WebAddressPolicy addresses = duzudevi::WebAddressPolicy::publicOnly());
    ~QtWebPageEngine() override;

    QUrl url() const override;
    QString title() const override;
    bool canGoBack() const override;
    bool canGoForward() const override;
    bool isLoading() const override;
    double loadProgress() const override;
    WebPageMode mode() const override;

    void load(const QUrl& url) override;
    void stop() override;
    void goBack() override;
    void goForward() override;
    void reload() override;

    void setUserAgent(const QString& userAgent) override;
    QList<WebPageUserScript> userScripts() const override { return m_userScripts; }
    void setUserScripts(const QList<WebPageUserScript>& scripts) override;

    void runScript(const QString& source, WebPageWorld world) override;
    QCoro::Task<QVariant> evaluate(QString body, QVariantMap arguments, WebPageWorld world) override;
    QCoro::Task<QImage> snapshot(QSize pageSize, double scale) override;

    void setGuardedForAgent(bool guarded) override;
    void setAnswersDialogs(bool answers) override;
    void suspendMedia() override;
    void placeInStage(QSize pageSize) override;
    void park() override;

    // For the views that show the page (they take it with setPage) and for tests.
    BrowserWebPage* page() const { return m_page; }

private:
    using Answer = duzudevi::FirstOutcome<QVariant>;

    void installScripts();
    void settleEvaluation(int id, bool ok, const QString& text);
    void failPendingEvaluations(const QString& reason, int startedBeforeLoad);
    void takeCapturedMessage(const QVariant& body);
    void watchPage();
    QWebEngineView* shownIn() const;
    // Two animation frames of the page: the view has drawn what it was last told.
    QCoro::Task<> drawn();

    QString m_consoleMarker;
    BrowserWebPage* m_page = nullptr;
    WebPageRequestGuard* m_guard = nullptr;
    QWebChannel* m_channel = nullptr;
    ScriptResultChannel* m_results = nullptr;
    QPointer<QWebEngineView> m_stageView;
    QList<WebPageUserScript> m_userScripts;
    QString m_userAgent;
    double m_progress = 0;
    int m_lastEvaluation = 0;
    struct Evaluation {
        std::shared_ptr<Answer> answer;
        // The loads started before it: a load that ends takes with it the
        // answers still owed by the documents it replaced.
        int loadsStarted;
    };
    QHash<int, Evaluation> m_evaluations;
    int m_loadsStarted = 0;
};

} // namespace vosk
