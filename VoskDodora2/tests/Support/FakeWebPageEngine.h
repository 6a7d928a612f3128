#pragma once

#include "Core/Browser/WebPageEngine.h"
#include "Core/Browser/WebPageEngineFactory.h"
#include "Core/Browser/WebPageFailure.h"
#include "Foundation/FirstOutcome.h"

#include <QCoroFuture>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vosk::testing {

// A page engine that loads nothing: it keeps a history of the addresses it
// was asked to load, and the test decides when a load finishes or fails,
// when the renderer ends, what scripts answer and what pictures show. It
// records what the session asked of it.
class FakeWebPageEngine final : public WebPageEngine {
public:
    struct Evaluation {
        QString body;
        QVariantMap arguments;
        WebPageWorld world;
        std::shared_ptr<duzudevi::FirstOutcome<QVariant>> answer;
    };
    struct RunScript {
        QString source;
        WebPageWorld world;
    };
    enum class Place { initial, stage, parked };

    QUrl url() const override { return m_index < 0 ? QUrl() : m_history.at(size_t(m_index)); }
    QString title() const override { return titles.value(url().toString()); }
    bool canGoBack() const override { return m_index > 0; }
    bool canGoForward() const override { return m_index + 1 < qsizetype(m_history.size()); }
    bool isLoading() const override { return m_loading; }
    double loadProgress() const override { return m_progress; }
    WebPageMode mode() const override { return place == Place::parked ? WebPageMode::staticPage : WebPageMode::full; }

    void load(const QUrl& address) override
    {
        loads.push_back(address);
        m_history.resize(size_t(m_index + 1));
        m_history.push_back(address);
        m_index = qsizetype(m_history.size()) - 1;
        startNavigation();
    }
    void stop() override
    {
        ++stopCount;
        m_loading = false;
        emit loadingStateChanged();
    }
    void goBack() override
    {
        if (!canGoBack())
            return;
        --m_index;
        startNavigation();
    }
    void goForward() override
    {
        if (!canGoForward())
            return;
        ++m_index;
        startNavigation();
    }
    void reload() override
    {
        ++reloadCount;
        startNavigation();
    }

    void setUserAgent(const QString& agent) override { userAgents.push_back(agent); }
    QList<WebPageUserScript> userScripts() const override { return scripts; }
    void setUserScripts(const QList<WebPageUserScript>& replacement) override { scripts = replacement; }

    void runScript(const QString& source, WebPageWorld world) override { ranScripts.push_back({source, world}); }
    QCoro::Task<QVariant> evaluate(QString body, QVariantMap arguments, WebPageWorld world) override
    {
        auto answer = std::make_shared<duzudevi::FirstOutcome<QVariant>>();
        evaluations.push_back({body, arguments, world, answer});
        if (evaluator)
            answer->settle(evaluator(evaluations.back()));
        const QFuture<QVariant> result = answer->future();
        co_return co_await result;
    }
    QCoro::Task<QImage> snapshot(QSize pageSize, double scale) override
    {
        snapshotRequests.push_back({pageSize, scale});
        if (!picture)
            throw duzudevi::UserFacingError(QStringLiteral("The view has nothing to draw."), QStringLiteral("test"));
        // A copy: a task's co_return moves from what it is given, and the
        // picture must stay for the next snapshot.
        const QImage copy = *picture;
        co_return copy;
    }

    void setGuardedForAgent(bool guarded) override { isGuarded = guarded; }
    void setAnswersDialogs(bool answers) override { answersDialogs = answers; }
    void suspendMedia() override { mediaSuspended = true; }
    void placeInStage(QSize pageSize) override
    {
        place = Place::stage;
        stageSize = pageSize;
    }
    void park() override { place = Place::parked; }

    // The test's side of a load.
    void setProgress(double progress)
    {
        m_progress = progress;
        emit loadingStateChanged();
    }
    void finishLoad()
    {
        m_loading = false;
        m_progress = 1;
        emit loadingStateChanged();
        emit navigationFinished();
    }
    void failLoad(const QString& description)
    {
        m_loading = false;
        emit loadingStateChanged();
        emit navigationFailed(description);
    }
    void endRenderProcess()
    {
        m_loading = false;
        emit loadingStateChanged();
        emit renderProcessEnded();
    }
    void postConsoleMessage(const QVariantMap& body) { emit consoleMessage(body); }

    // Titles by address.
    QHash<QString, QString> titles;
    // Answers every evaluation at once when set; otherwise the test answers
    // evaluations[i].answer.
    std::function<QVariant(const Evaluation&)> evaluator;
    // What snapshots show; none makes them fail.
    std::optional<QImage> picture;

    std::vector<QUrl> loads;
    std::vector<QString> userAgents;
    QList<WebPageUserScript> scripts;
    std::vector<RunScript> ranScripts;
    std::vector<Evaluation> evaluations;
    std::vector<std::pair<QSize, double>> snapshotRequests;
    int stopCount = 0;
    int reloadCount = 0;
    bool isGuarded = false;
    bool answersDialogs = false;
    bool mediaSuspended = false;
    Place place = Place::initial;
    QSize stageSize;

private:
    void startNavigation()
    {
        m_loading = true;
        m_progress = 0.1;
        emit navigationStarted();
        emit pageStateChanged();
        emit loadingStateChanged();
    }

    std::vector<QUrl> m_history;
    qsizetype m_index = -1;
    bool m_loading = false;
    double m_progress = 0;
};

// Makes fake pages and keeps a pointer to each, oldest first; a reason makes
// it refuse, as the real factory does for the root user.
class FakeWebPageEngineFactory final : public WebPageEngineFactory {
public:
    std::optional<QString> unavailableReason() const override { return refusal; }
    std::unique_ptr<WebPageEngine> makeEngine() override
    {
        if (refusal)
            return nullptr;
        auto engine = std::make_unique<FakeWebPageEngine>();
        made.push_back(engine.get());
        return engine;
    }

    std::optional<QString> refusal;
    // Owned by the sessions they were made for.
    std::vector<FakeWebPageEngine*> made;
};

} // namespace vosk::testing
