#pragma once

#include "Core/Repositories/ScopedRepository.h"
#include "Core/Shell/ShellProcess.h"
#include "Core/Xcode/XcodeProblem.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace vosk::LocalIOSRuns {

// What the Run bar's setup phase does, and the person's runs that wait for
// this computer's setup: they move to `setupRetries` once Xcode is ready,
// and the workspace starts them again. Main thread only.
class SetupActions final : public QObject {
    Q_OBJECT

public:
    // 12 GiB: what the iOS simulator needs on the disk.
    static constexpr qint64 simulatorDownloadBytes = 12LL * 1024 * 1024 * 1024;

    static SetupActions& shared();
    // Checks again for the waiting runs whenever the app comes to the front.
    explicit SetupActions(QObject* parent = nullptr);

    // A person's Run that needs setup, by chat; a new Run of the chat forgets it.
    void wait(const QString& chatID, const ScopedRepository& repository);
    void forget(const QString& chatID);
    std::optional<ScopedRepository> waiting(const QString& chatID) const;
    const std::map<QString, ScopedRepository>& setupRetries() const { return m_setupRetries; }
    // The chat's run to start again now that this computer is set up; the
    // workspace that starts it takes it.
    std::optional<ScopedRepository> takeRetry(const QString& chatID);

    // The setup bar's button: open Xcode to finish its setup, drop the bar
    // where nothing can be set up, or download the iOS simulator.
    void perform(const XcodeProblem& problem, const QString& chatID);
    // Checks Xcode again when runs wait and no download runs.
    void retryWaitingSetups();
    bool isDownloading() const { return m_download != nullptr; }
    void terminateDownload();

signals:
    void setupRetriesChanged();

private:
    QCoro::Task<> openXcode(QString appPath);
    void startDownload(const QString& developerDirectory, const QString& chatID);
    QCoro::Task<> downloadSimulator(QString developerDirectory, QString key, QString name, QString chatID);
    void noteDownloadProgress(const QString& chunk, const QString& key, const QString& name, const QString& chatID);
    QCoro::Task<> moveReadySetups();

    std::map<QString, ScopedRepository> m_waitingForSetup;
    std::map<QString, ScopedRepository> m_setupRetries;
    std::shared_ptr<ShellProcess> m_download;
};

} // namespace vosk::LocalIOSRuns
