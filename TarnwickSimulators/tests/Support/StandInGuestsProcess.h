/*
 * Starts the guests program, waits until its control socket accepts a connection, and then
 * exchanges JSON commands with it over that one connection. What the guests did is read back from
 * the journal file they write. Destruction asks them to quit before the temporary folder goes.
 */
#pragma once

#include "RIDuzudidodUravavi/XPC/SeqPacketSocket.h"

#include "StandInGuests/GuestServicePaths.h"

#include "RunTask.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>
#include <unistd.h>

namespace xpctests {

// The guest services of one stand-in device, run as their own process with
// a bootstrap folder, journal and control socket in a temporary folder.
class StandInGuestsProcess {
public:
    explicit StandInGuestsProcess(const QStringList& services)
    {
        m_paths = {m_folder.filePath(QStringLiteral("bootstrap")), m_folder.filePath(QStringLiteral("journal.jsonl")),
                   m_folder.filePath(QStringLiteral("control"))};
        QStringList arguments{QStringLiteral("--bootstrap"), m_paths.bootstrapFolder, QStringLiteral("--journal"), m_paths.journalFile,
                              QStringLiteral("--control"), m_paths.controlSocket};
        for (const QString& service : services)
            arguments << QStringLiteral("--service") << service;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(TARNWICK_STANDIN_GUESTS), arguments);
        // A failed expectation is recorded but doesn't stop the constructor, so the object can
        // exist without a control connection.
        EXPECT_TRUE(m_process.waitForStarted());
        // The control socket comes up after the services.
        testsupport::blockUntil([this] { return (m_control = riduzudidoduravavi::SeqPacketSocket::connectTo(m_paths.controlSocket)) >= 0; });
        EXPECT_GE(m_control, 0) << "the guests' control socket did not come up";
    }

    ~StandInGuestsProcess()
    {
        // Without a connection there is nobody to ask, and the wait below runs to its limit before
        // the kill.
        if (m_control >= 0) {
            command({{"command", "quit"}});
            ::close(m_control);
        }
        if (!m_process.waitForFinished(testsupport::hangLimitInMilliseconds))
            m_process.kill();
    }

    const standinguests::GuestServicePaths& paths() const { return m_paths; }

    // Sends one request and takes the next datagram as its answer, so requests must not overlap. A
    // failed send answers {"ok": false}, and an answer that isn't JSON comes back as a discarded
    // value instead of throwing.
    nlohmann::ordered_json command(const nlohmann::ordered_json& request)
    {
        if (!riduzudidoduravavi::SeqPacketSocket::send(m_control, QByteArray::fromStdString(request.dump()), {}))
            return {{"ok", false}};
        const auto received = riduzudidoduravavi::SeqPacketSocket::receive(m_control, 65536, 0);
        return nlohmann::ordered_json::parse(received.bytes.toStdString(), nullptr, false);
    }

    // An answer without "ok" counts as a failure, and the whole answer is printed with it.
    void expectCommand(const nlohmann::ordered_json& request)
    {
        const nlohmann::ordered_json answer = command(request);
        EXPECT_EQ(answer.value("ok", false), true) << answer.dump();
    }

    // Every journal line so far.
    std::vector<nlohmann::ordered_json> journal() const
    {
        // The file is read afresh on each call, and one that can't be opened, such as before the
        // first entry, gives an empty list.
        std::vector<nlohmann::ordered_json> entries;
        QFile file(m_paths.journalFile);
        if (!file.open(QIODevice::ReadOnly))
            return entries;
        for (const QByteArray& line : file.readAll().split('\n')) {
            // Text that ends in a newline splits into a last empty piece, and parsing that would
            // throw.
            if (!line.isEmpty())
                entries.push_back(nlohmann::ordered_json::parse(line.toStdString()));
        }
        return entries;
    }

private:
    // Declared before the process and so destroyed after it: QProcess ends a child still running
    // in its destructor, and only then are the folder's socket and journal removed.
    QTemporaryDir m_folder;
    standinguests::GuestServicePaths m_paths;
    QProcess m_process;
    int m_control = -1;
};

} // namespace xpctests
