/*
 * Gives the run tests a registry of real runs, wired to a request store and a recorder of
 * analytics events. A test makes a folder with repository(), writes a launch file into it, and
 * starts it with run() or begin(). Questions land in the shared store, where question() reads them
 * and the test answers them. Cleanup stops the runs and waits for them before the store is taken
 * away.
 */
#pragma once

#include "Core/LocalRuns/LaunchPlan.h"
#include "Core/AccessRequests/CommandSummary.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/LocalRuns/PortProbes.h"

#include "Core/Approvals/MacApprovals.h"
#include "Support/AccessRequestStoreFixture.h"
#include "Support/TaskOutcome.h"
#include "Core/LocalRuns/FakeRunClock.h"
#include "Core/LocalRuns/RunOutcomePrinting.h"

#include "RunTask.h"
#include "TestPorts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace vosk::testing {

using StartOutcome = std::shared_ptr<TaskOutcome<RunOutcome>>;

// A small server that says what it was started with, and can end by itself.
inline const QByteArray serveScript = R"(import http.server, os, sys, threading
port = int(sys.argv[sys.argv.index('--port') + 1])
print('ARG=%d PORT=%s BROWSER=%s' % (port, os.environ.get('PORT', 'unset'), os.environ.get('BROWSER', 'unset')), flush=True)
if '--exit-after' in sys.argv:
    threading.Timer(float(sys.argv[sys.argv.index('--exit-after') + 1]), lambda: os._exit(2)).start()
http.server.ThreadingHTTPServer(('127.0.0.1', port), http.server.SimpleHTTPRequestHandler).serve_forever()
)";

// One call of the analytics callback, kept in the order of arrival.
struct RecordedEvent {
    AnalyticsEvent event;
    QString chatID;
    QVariantMap properties;
};

// Returns the whole answer, head included, or nothing if the connection fails. HTTP/1.0 makes the
// server close after answering, which ends the loop. The URL must name its port, and its query is
// not sent.
inline QByteArray httpGet(const QUrl& url)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(url.port()));
    if (!socket.waitForConnected(testsupport::hangLimitInMilliseconds))
        return {};
    socket.write("GET " + url.path().toUtf8() + " HTTP/1.0\r\nHost: localhost\r\n\r\n");
    QByteArray answer;
    while (socket.waitForReadyRead(testsupport::hangLimitInMilliseconds) || socket.bytesAvailable() > 0)
        answer += socket.readAll();
    return answer;
}

// The registry over the real chats of the project "Garden": its commands run
// in the sandbox with the chat's folders, and questions go to the store.
class LocalRunsTest : public AccessRequestStoreFixture {
protected:
    // The base class's store is moved into the shared slot, so tests must reach it through the
    // shared pointer from here on.
    LocalRunsTest()
    {
        AccessRequestStore::setSharedForTesting(std::move(store));
        shared = &AccessRequestStore::shared();
        gardenFolder = environment.temp.filePath("app/UserProjects/Garden");
    }
    ~LocalRunsTest() override
    {
        // The order matters: the runs are stopped, their end is awaited, and only then is the
        // shared store reset, so no run still going finds it gone.
        runs.stopRunsInside(gardenFolder);
        EXPECT_TRUE(testsupport::waitUntil([this] { return !anyRun(); }));
        AccessRequestStore::setSharedForTesting(nullptr);
    }

    // Looks just at folders made through repository(), so a run started in any other folder would
    // not be waited for at the end.
    bool anyRun() const
    {
        for (const QString& name : made) {
            if (runs.hasRun(gardenFolder + u'/' + name))
                return true;
        }
        return false;
    }

    ScopedRepository repository(const QString& name)
    {
        made.append(name);
        QDir().mkpath(gardenFolder + u'/' + name);
        return ScopedRepository{name, gardenFolder + u'/' + name, gardenFolder, name};
    }

    void write(const ScopedRepository& repository, const QString& name, const QByteArray& text) const
    {
        const QString path = repository.url + u'/' + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QByteArray read(const ScopedRepository& repository, const QString& name) const
    {
        QFile file(repository.url + u'/' + name);
        // A file that cannot be opened reads as empty, so a test that needs content must check for
        // it.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A launch file with one configuration; returns its command as written.
    QString launchFile(const ScopedRepository& repository, const QString& executable, const QStringList& arguments,
                       std::optional<quint16> port, QJsonObject more = {}) const
    {
        // These entries replace any of the same name in the extra ones. The extra object is how a
        // test adds things such as env.
        more.insert(QStringLiteral("runtimeExecutable"), executable);
        more.insert(QStringLiteral("runtimeArgs"), QJsonArray::fromStringList(arguments));
        if (port)
            more.insert(QStringLiteral("port"), int(*port));
        const QJsonObject document{{QStringLiteral("configurations"), QJsonArray{more}}};
        write(repository, QStringLiteral(".tarnwick/launch.json"), QJsonDocument(document).toJson());
        // The command text comes from the real detection, reading the file just written, so grants
        // built from it match what a start will ask about.
        const LaunchPlan::Value plan = LaunchPlan::detect(repository.url);
        const auto* command = std::get_if<LaunchCommand>(&plan);
        EXPECT_TRUE(command);
        return command ? command->command : QString();
    }

    // A server on the port, allowed to run for the project.
    QString allowedServer(const ScopedRepository& repository, quint16 port, const QStringList& more = {},
                          const QString& before = QString())
    {
        // The text in before is shell code and must end with its own separator, such as a
        // semicolon. With port 4000 and nothing extra, the command is bash -c "exec python3
        // serve.py --port 4000"; exec lets the server take over bash's process.
        write(repository, QStringLiteral("serve.py"), serveScript);
        const QString serve = QStringLiteral("python3 serve.py --port ") + QString::number(port) + u' ' + more.join(u' ');
        const QString command = launchFile(repository, QStringLiteral("bash"),
                                           {QStringLiteral("-c"), before + QStringLiteral("exec ") + serve.trimmed()}, port);
        MacApprovals::allowAlways(MacApprovals::Grant::command(command), gardenChat);
        return command;
    }

    // Waits for the outcome, so it suits starts that ask nothing. Where a question must be
    // answered on the way, begin() returns at once.
    RunOutcome run(const ScopedRepository& repository, const QString& chatID, bool fromAgent, bool restart = false)
    {
        return testsupport::runTask(runs.start(repository, chatID, fromAgent, restart));
    }
    StartOutcome begin(const ScopedRepository& repository, const QString& chatID, bool fromAgent)
    {
        return startTask(runs.start(repository, chatID, fromAgent, false));
    }

    std::optional<Target> question(const QString& chatID) const
    {
        const std::optional<AccessRequest> request = shared->request(chatID);
        return request ? std::optional<Target>(request->target) : std::nullopt;
    }

    // The reference points into the outcome passed in, which must outlive it. If the run is not
    // up, the failure is recorded and an empty value is returned, so the test can go on to its
    // next checks.
    static const RunUp& up(const RunOutcome& outcome)
    {
        static const RunUp none;
        const auto* value = std::get_if<RunUp>(&outcome.value);
        EXPECT_TRUE(value) << "the run is not up: " << ::testing::PrintToString(outcome);
        return value ? *value : none;
    }
    static QUrl localhost(quint16 port) { return QUrl(QStringLiteral("http://localhost:%1/").arg(port)); }
    static QString what(const QString& command)
    {
        return u'`' + CommandSummary::of(command) + QStringLiteral("`, from .tarnwick/launch.json,");
    }

    QString gardenFolder;
    QStringList made;
    AccessRequestStore* shared = nullptr;
    std::vector<RecordedEvent> recorded;
    // Declared last and so destroyed first: the callback appends to the recorded events, which
    // must still exist while the registry does.
    LocalRuns runs{LocalRuns::Services{
        ChatLookup::scope, RunClock::boot(),
        [this](AnalyticsEvent event, const QString& chatID, QVariantMap properties) {
            recorded.push_back({event, chatID, std::move(properties)});
        }}};
};

} // namespace vosk::testing
