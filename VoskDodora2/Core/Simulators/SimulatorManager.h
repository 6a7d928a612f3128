#pragma once

#include "Core/Analytics/AnalyticsEvent.h"
#include "Core/BuildMachines/BuildJobOutcome.h"
#include "Core/BuildMachines/ProjectBuildMachine.h"
#include "Core/BuildMachines/RemoteInstanceStates.h"
#include "Core/Simulators/SimulatorRunServices.h"
#include "Core/Simulators/SimulatorSessionStore.h"
#include "Core/Simulators/SimulatorStreamClient.h"
#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace vosk {

struct SimulatorRunPlan;

// Where the chat's remote simulator stands. An error carries its sentence
// (SimulatorManager::errorText). Nothing sets `stopped`.
enum class SimulatorPhase { idle, creating, resuming, streaming, paused, stopped, error };

// How far a start has come.
enum class SimulatorRunStep { checking, waiting, uploading, building, starting };

// One chat's app on a remote simulator: a start works out the run plan,
// asks the runtime service for an instance that runs the build of exactly
// these files, builds the app on the project's build machine first when the
// service holds no such build, and connects the stream client to the
// instance. It holds at most one instance at a time and keeps it through a
// pause. The workspaces count themselves here, and the agent's requests to
// open the simulator wait here for the chat's screen. Main thread only.
class SimulatorManager final : public QObject {
    Q_OBJECT

public:
    using Target = SimulatorSessionStore::SimulatorRunTarget;

    // After the instance arrives, before the stream connects.
    static constexpr std::chrono::milliseconds settleWait{700};
    // How long a resumed stream may show no video.
    static constexpr std::chrono::milliseconds resumeWatchdogWait{8000};
    static constexpr std::chrono::milliseconds progressTick{1000};
    // The instances' inactivity timeout: a pause longer than this may have
    // lost its instance, so a resume starts again.
    static constexpr std::chrono::minutes pausedInstanceLifetime{2};
    static inline const QString allowanceReason = QStringLiteral("so the simulator can't run");

    // With a client that cannot show streams (screens not installed).
    explicit SimulatorManager(QObject* parent = nullptr);
    SimulatorManager(std::unique_ptr<SimulatorStreamClient> client, SimulatorRunServices services,
                     QObject* parent = nullptr);
    // Releases a held instance and stops the stream.
    ~SimulatorManager() override;

    SimulatorPhase phase() const { return m_phase; }
    // The sentence of the failed start while the phase is error.
    const QString& errorText() const { return m_errorText; }
    // Sets the phase as it stands (tests of the screens that show it).
    void setPhase(SimulatorPhase phase);
    // The output of the last failed build before launch.
    const QString& buildLog() const { return m_buildLog; }
    // Where the progress bar should stand, 0 to 1; the screen animates to it.
    double fillPercentage() const { return m_fillPercentage; }
    bool isBuildingBeforeLaunch() const { return m_isBuildingBeforeLaunch; }
    SimulatorRunStep step() const { return m_step; }
    const std::optional<IOSInstanceState>& instance() const { return m_instance; }
    const std::optional<QString>& instanceAssetName() const { return m_instanceAssetName; }
    const std::optional<Target>& cachedTarget() const { return m_cachedTarget; }
    bool lastStartRequiredBuild() const { return m_lastStartRequiredBuild; }
    // The instance's picture: the screens place its view.
    SimulatorStreamClient& streamClient() { return *m_client; }

    // Begins a run of the target and returns at once.
    void start(Target target);
    // Connects the held instance's stream again; without one, idle. After a
    // pause longer than the instance lives, starts the cached target again.
    void resume();
    // Keeps the instance and the last frame, and stops the stream.
    void pause();
    // Nobody sees the run any more: a stream pauses, keeping its instance,
    // and a start under way stops, so no paid instance streams unseen.
    // An idle, paused or failed run stays as it is.
    void holdOutOfSight();
    // Ends the start, the watchdog, the stream and the instance.
    void stop();

    // Whether a start of the plan may show the held instance.
    bool canReuseInstance(const SimulatorRunPlan& plan) const;

    // The workspaces that show the chat, and those that show its simulator.
    int chatScreenCount() const { return m_chatScreenCount; }
    void addChatScreens(int change);
    int simulatorScreenCount() const { return m_simulatorScreenCount; }
    void addSimulatorScreens(int change);

    // A run the chat's workspace is to start, once; its taker clears it.
    const std::optional<Target>& openRequest() const { return m_openRequest; }
    void setOpenRequest(std::optional<Target> request);

    // The last picture taken of the chat's simulator.
    const std::optional<QImage>& lastSnapshot() const { return m_lastSnapshot; }
    void setLastSnapshot(QImage snapshot);

signals:
    // Any of the published values changed, the stream client's included.
    void changed();
    void phaseChanged();
    void openRequestChanged();
    void lastSnapshotChanged();

private:
    // What a start's steps need to know that they are still the current one.
    struct StartTicket {
        QPointer<SimulatorManager> manager;
        quint64 generation = 0;
        duzudevi::CancellationToken cancellation;

        // The manager when it lives and this start is still its current one.
        SimulatorManager* current() const;
    };
    enum class InstanceOutcome { streaming, ended, noBuild };

    static QCoro::Task<> runStart(StartTicket ticket, Target target);
    static QCoro::Task<> runPlan(StartTicket ticket, SimulatorRunPlan plan);
    static QCoro::Task<bool> buildBeforeLaunch(StartTicket ticket, SimulatorRunPlan plan);
    static QCoro::Task<InstanceOutcome> createInstanceAndConnect(StartTicket ticket, QString assetName);
    static QCoro::Task<> watchResume(QPointer<SimulatorManager> self, duzudevi::CancellationToken cancellation,
                                     std::optional<QString> instanceID);
    static QCoro::Task<> tickProgress(QPointer<SimulatorManager> self, duzudevi::CancellationToken cancellation,
                                      bool building);

    void showError(const QString& text);
    void finishBuild(const SimulatorRunPlan& plan, const BuildJobOutcome& outcome);
    void reportFailedBuild(const SimulatorRunPlan& plan, const BuildJobOutcome& outcome);
    InstanceOutcome takeInstanceFailure(const std::exception_ptr& failure, const QString& assetName);
    void showInstanceFailure(const std::exception& error, const QString& assetName);
    void keepLastBuild(const SimulatorRunPlan& plan);
    void connectStream();
    void startResumeWatchdog();
    void cancelResumeWatchdog();
    void freezeStream();
    void releaseInstance();
    void startProgressTimer(bool building);
    void stopProgressTimer();
    void advanceProgress(bool building);
    void applyBuildStage(ProjectBuildMachine::Phase stage);
    void endStartTask();
    void captureEvent(AnalyticsEvent event, QVariantMap properties) const;
    StartTicket newTicket();

    void setFill(double fill);
    void setStep(SimulatorRunStep step);
    void setBuilding(bool building);
    void setBuildLog(QString log);

    std::unique_ptr<SimulatorStreamClient> m_client;
    SimulatorRunServices m_services;

    SimulatorPhase m_phase = SimulatorPhase::idle;
    QString m_errorText;
    QString m_buildLog;
    double m_fillPercentage = 0;
    std::optional<QImage> m_lastSnapshot;
    bool m_isBuildingBeforeLaunch = false;
    SimulatorRunStep m_step = SimulatorRunStep::starting;
    std::optional<Target> m_openRequest;

    int m_chatScreenCount = 0;
    int m_simulatorScreenCount = 0;
    std::optional<IOSInstanceState> m_instance;
    std::optional<QString> m_instanceAssetName;
    std::optional<Target> m_cachedTarget;
    bool m_lastStartRequiredBuild = false;
    // Raised by every start and stop: an older start's steps see they are
    // no longer current and leave the manager alone.
    quint64 m_startGeneration = 0;
    std::optional<duzudevi::CancellationToken> m_startCancellation;
    std::optional<duzudevi::CancellationToken> m_watchdogCancellation;
    std::optional<duzudevi::CancellationToken> m_progressCancellation;
    // When the current pause began, on the boot clock.
    std::optional<std::chrono::nanoseconds> m_pausedAt;
};

} // namespace vosk
