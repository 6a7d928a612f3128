#pragma once

#include "Foundation/UserFacingError.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace vosk {

// What a command run on the remote simulator instance gave back.
struct RemoteCommandResult {
    // -1 when the instance gave no exit code.
    qint64 exitCode = -1;
    QString standardOutput;
    QString standardError;

    bool operator==(const RemoteCommandResult&) const = default;
};

// Why a remote command gave no result. message() is the sentence for the
// person; code() names the kind in snake_case ("remote_command_timeout").
class RemoteCommandError : public duzudevi::UserFacingError {
public:
    enum class Kind {
        // The command ran and exited with a code that is not 0 (raised by
        // callers that want success only, through commandFailed()).
        commandFailed,
        // The stream is not connected, or it stopped or dropped meanwhile.
        disconnected,
        // No answer within the command's time limit.
        timeout,
        missingResult,
        // The page or the instance reported a failure in its own words.
        reported,
    };

    // stderr trimmed when that leaves text, else "Remote command failed
    // with exit code N".
    static RemoteCommandError commandFailed(qint64 exitCode, const QString& standardError);
    static RemoteCommandError disconnected();
    static RemoteCommandError timeout();
    static RemoteCommandError missingResult();
    static RemoteCommandError reported(const QString& message);

    Kind kind() const { return m_kind; }
    // The exit code of commandFailed; -1 for the other kinds.
    qint64 exitCode() const { return m_exitCode; }

private:
    RemoteCommandError(Kind kind, QString message, qint64 exitCode);

    Kind m_kind;
    qint64 m_exitCode;
};

// The video stream of one remote simulator instance, as the chat's
// SimulatorManager drives it. The stream shows in a web page that the
// screens layer owns (its view is made at the first stream and dropped at
// stop); the manager sees only this state. GUI thread only: every call and
// every signal.
class SimulatorStreamClient : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // True once the page reports that video plays; false at start, after
    // startStream, stopStream, an error or a disconnection.
    virtual bool isStreamActive() const = 0;
    // The incoming video's size as the page reports it; empty at start and
    // after every startStream, kept through errors and stops.
    virtual QSizeF videoSize() const = 0;
    // The page's latest status line or error message; empty at start.
    virtual QString status() const = 0;

    // Why no stream can be shown on this computer (the sentence for the
    // person, e.g. the web engine refuses to run as root); none when streams
    // can be shown. startStream while there is a reason only sets status to
    // it, so a caller checks before it asks for a paid instance.
    virtual std::optional<QString> unavailableReason() const = 0;

    // Connects to the instance's stream endpoint with its token. The address's
    // "https://" and "http://" become "wss://" and "ws://" wherever they occur;
    // an address that is then not wss:// is refused (status says why, and the
    // stream stays inactive). The token never reaches a log or the page's
    // history.
    virtual void startStream(const QString& url, const QString& token) = 0;
    // Fails every pending remote command with RemoteCommandError::disconnected,
    // ends the connection and drops the page; isStreamActive becomes false,
    // videoSize and status keep their values.
    virtual void stopStream() = 0;
    // "cover" (exactly) fills the view and crops; any other text fits the
    // whole picture ("contain"). Kept across streams.
    virtual void setVideoFillMode(const QString& mode) = 0;
    // What the stream shows now; none when nothing is shown or the view has
    // no size.
    virtual std::optional<QImage> captureSnapshot() = 0;

    // Runs a program on the remote instance (an argument vector, never a
    // shell line) and gives its exit code and output. Throws
    // RemoteCommandError: disconnected when no stream is connected or it
    // ends first, timeout after `timeLimit`, reported when the page or
    // instance reports a failure. A non-zero exit code is a result, not an
    // error.
    virtual QCoro::Task<RemoteCommandResult> runRemoteCommand(QStringList arguments,
                                                              std::chrono::milliseconds timeLimit)
        = 0;

signals:
    void streamActiveChanged();
    void videoSizeChanged();
    void statusChanged();
};

// Makes the stream clients, one per SimulatorManager. The application gives
// the real one (over the web engine); tests give doubles. GUI thread.
class SimulatorStreamClientFactory {
public:
    virtual ~SimulatorStreamClientFactory() = default;

    virtual std::unique_ptr<SimulatorStreamClient> makeClient() = 0;
};

} // namespace vosk
