#pragma once

#include "Core/LocalSimulators/DeviceSetFolder.h"
#include "Core/LocalSimulators/LocalSimulators.h"
#include "DeviceWorkEnded.h"
#include "../Xcode/XcodeFakeTools.h"

#include "ScopedEnvironmentVariable.h"
#include "TestLocations.h"

#include <QCoroFuture>
#include <QPromise>

namespace vosk::tests {

// The app's device set in a data folder of the test's own (its path holds
// a blank), driven by the fake developer tools and FakeSimctl, with a ready
// Xcode that lists one iPhone; a registry whose clock the test moves.
class DeviceSetFixture {
public:
    DeviceSetFixture()
        : dataHome("XDG_DATA_HOME", fake.folder.filePath(QStringLiteral("data home")).toUtf8())
    {
        fake.tools.handSimctlTo(QStringLiteral(TARNWICK_FAKE_SIMCTL));
        developer = fake.tools.addXcode(QStringLiteral("Xcode.app"), QStringLiteral("26.0"));
        fake.folder.writeFile(QStringLiteral("Applications/Xcode.app/Contents/Developer/simctl-runtimes.json"),
                              testsupport::FakeDeveloperTools::oneIPhoneRuntimes());
        fake.tools.replyReady();
        fake.tools.selectXcode(developer);
    }
    // Before the set's data folder stops being the data home.
    ~DeviceSetFixture() { letDeviceWorkEnd(); }

    LocalSimulators::Services services(qint64 memory = 8LL * 1024 * 1024 * 1024)
    {
        LocalSimulators::Services made;
        made.clock = [this] { return now; };
        // The sweeper waits for good: tests sweep themselves.
        made.sleep = [](std::chrono::milliseconds) -> QCoro::Task<> {
            QPromise<void> never;
            never.start();
            const QFuture<void> waited = never.future();
            co_await waited;
        };
        made.physicalMemory = memory;
        made.deviceIsStarting = [](const QString&) { return false; };
        return made;
    }

    // The simctl commands after "--set <folder>", in order.
    QList<QStringList> simctlCommands() const
    {
        QList<QStringList> commands;
        for (const QStringList& call : fake.tools.xcrunCalls()) {
            if (call.size() >= 3 && call[0] == QStringLiteral("simctl") && call[1] == QStringLiteral("--set")) {
                EXPECT_EQ(call[2], DeviceSetFolder::path());
                commands.append(call.mid(3));
            }
        }
        return commands;
    }

    XcodeFakeTools fake;
    testsupport::ScopedEnvironmentVariable dataHome;
    QString developer;
    std::chrono::nanoseconds now{std::chrono::hours(5)};
};

} // namespace vosk::tests
