// A host application for the quit tests: it starts the command given as its
// argument in the background of a chat, prints the command's process group,
// and runs until it is told to quit.

#include "Core/Shell/QuitHandling.h"
#include "Core/Shell/ShellSessionRegistry.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2)
        return 2;
    vosk::ShellSessions::installQuitHandling(application);
    vosk::ShellProcess::Environment environment;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    for (const QString& name : system.keys())
        environment.insert(name, system.value(name));
    vosk::ShellSessions::Registry& registry = vosk::ShellSessions::Registry::shared();
    const QString command = QString::fromLocal8Bit(argv[1]);
    const auto started = registry.startBackground(QStringLiteral("chat"), command, QStringLiteral("call"),
                                                  QStringLiteral("/bin/bash"), {QStringLiteral("bash"), QStringLiteral("-c"), command},
                                                  environment);
    std::printf("%d\n", static_cast<int>(registry.background(QStringLiteral("chat"), started.id)->process->pid()));
    std::fflush(stdout);
    return application.exec();
}
