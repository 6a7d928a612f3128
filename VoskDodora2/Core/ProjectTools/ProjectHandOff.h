#pragma once

#include "Foundation/CancellationToken.h"
#include "Foundation/FirstOutcome.h"

#include <QCoroTask>
#include <QFuture>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace duzudevi {
class ProjectModel;
}

// How work that becomes a project of its own moves on: a new chat in that
// project takes it over with the agent's brief, while the calling chat is
// told to stop. Main thread.
namespace vosk::ProjectTools {

// What the hand-off gives the tool that made the project.
struct HandOff {
    QString projectName;
    // Whether the new chat's turn started within the wait.
    bool started = false;

    bool operator==(const HandOff&) const = default;
};

// How long the hand-off waits for the new chat to report its start, and on
// what. The application's own sleeps on the boot clock, so time the machine
// slept counts; tests put in sleeps they end by hand.
struct HandOffWait {
    using Sleep = std::function<QCoro::Task<>(std::chrono::milliseconds, duzudevi::CancellationToken)>;

    Sleep sleep;
    std::chrono::milliseconds duration = std::chrono::seconds(30);

    // The boot clock's sleep.
    HandOffWait();
};

// Whether the new chat started, from whichever reports first: the chat's
// start callback or the end of the wait. Only the first report counts; a
// later one does nothing.
class StartSignal {
public:
    StartSignal();
    ~StartSignal();
    StartSignal(const StartSignal&) = delete;
    StartSignal& operator=(const StartSignal&) = delete;

    // The suspended hand-off's answer, resumed once.
    QFuture<bool> continuation() const;
    void resume(bool started);

private:
    std::shared_ptr<duzudevi::FirstOutcome<bool>> m_continuation;
};

// Makes a chat in the project with the calling chat's model pick, puts the
// brief in its composer and sends it, records the hand-off in the calling
// chat (its row shows once that chat's turn ends) and waits for the new chat
// to start, at most the wait's duration. Reports no failure.
QCoro::Task<HandOff> handOff(std::shared_ptr<duzudevi::ProjectModel> project, QString brief, QString fromChat,
                             HandOffWait wait = {});

// The sentence that tells the calling agent where its work went and that it
// is to stop.
QString handOffText(const QString& projectName, bool started);

} // namespace vosk::ProjectTools
