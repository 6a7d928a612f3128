#pragma once

#include "Core/Shell/ShellOutputSink.h"
#include "Core/Shell/ShellProcess.h"

#include "RunTask.h"

#include <gtest/gtest.h>

#include <QProcessEnvironment>

#include <chrono>
#include <memory>

namespace vosk::testing {

// One command run through ShellProcess with its output collected.
struct ShellRun {
    std::shared_ptr<ShellProcess> process;
    std::shared_ptr<ShellOutputSink> sink = std::make_shared<ShellOutputSink>();

    static ShellProcess::Environment hostEnvironment()
    {
        ShellProcess::Environment environment;
        const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
        for (const QString& name : system.keys())
            environment.insert(name, system.value(name));
        return environment;
    }

    static ShellRun start(const QString& script, ShellProcess::Options options = {})
    {
        ShellRun run;
        std::shared_ptr<ShellOutputSink> sink = run.sink;
        run.process = ShellProcess::spawn(QStringLiteral("/bin/bash"), {QStringLiteral("bash"), QStringLiteral("-c"), script},
                                          hostEnvironment(), [sink](QByteArrayView chunk) { sink->append(chunk); },
                                          std::move(options));
        return run;
    }

    // Runs the test thread's event loop until the end (the process lives
    // on the shell reactor); a process still running at the hang guard
    // fails the test.
    ShellProcessEnding waitForEnd() const
    {
        QFuture<ShellProcessEnding> ending = process->ending();
        if (!testsupport::waitUntil([&ending] { return ending.isFinished(); })) {
            ADD_FAILURE() << "the process did not end";
            return ShellProcessEnding::unreadable();
        }
        return ending.result();
    }

    double secondsSinceStart() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - process->started()).count();
    }
};

} // namespace vosk::testing
