#include "Views/Bridges/EngineArguments.h"

#include "Core/WebProxy/GivenEngineSwitches.h"

#include "Configuration/Vidiv.h"

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>

namespace vosk {

namespace {

// Room for the program's and the app's own switches beside the person's.
constexpr qsizetype switchRoom = 32;

// Qt's engine sets this variable for Mesa as it starts. Set before any
// thread, the engine's own later set finds it and replaces it with the same
// text in place, rather than growing the environment while other threads
// read it; programs started after the engine inherit it either way.
constexpr char engineSetsVariable[] = "force_s3tc_enable";

EngineArguments*& programArguments()
{
    static EngineArguments* arguments = nullptr;
    return arguments;
}

// The threads of this process; 0 where /proc cannot tell.
qsizetype threadCount()
{
    std::error_code failure;
    const std::filesystem::directory_iterator tasks("/proc/self/task", failure);
    return failure ? 0 : std::distance(tasks, std::filesystem::directory_iterator());
}

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    return arguments;
}

// The person's engine switches the app keeps, and those it drops; the
// variable is taken out of the environment.
GivenEngineSwitches::Filtered personsSwitchesTakenOut(const QStringList& arguments)
{
    const char* text = std::getenv(GivenEngineSwitches::variable);
    const std::optional<QString> variable = text ? std::optional(QString::fromLocal8Bit(text)) : std::nullopt;
    ::unsetenv(GivenEngineSwitches::variable);
    return GivenEngineSwitches::withoutConnectionSwitches(GivenEngineSwitches::given(variable, arguments));
}

} // namespace

EngineArguments::EngineArguments(int argc, char** argv)
    : m_thread(std::this_thread::get_id())
{
    if (programArguments())
        qFatal("A program made its engine arguments twice.");
    // The environment is only changed here, while nothing else can read it.
    Q_ASSERT_X(threadCount() <= 1, "EngineArguments", "made after the program started a thread");
    programArguments() = this;

    const QStringList arguments = argumentsOf(argc, argv);
    const GivenEngineSwitches::Filtered filtered = personsSwitchesTakenOut(arguments);
    m_personSwitches = filtered.kept;
    m_droppedNames = filtered.droppedNames;
    ::setenv(engineSetsVariable, "true", 1);

    // The person's engine switches after the marker go to the engine apart.
    const qsizetype marker = arguments.indexOf(QLatin1String(GivenEngineSwitches::argumentsMarker));
    m_count = int(marker < 0 ? arguments.size() : marker);
    m_values.assign(size_t(m_count + 1 + m_personSwitches.size() + switchRoom + 1), nullptr);
    std::copy(argv, argv + m_count, m_values.begin());
}

EngineArguments::~EngineArguments()
{
    programArguments() = nullptr;
}

void EngineArguments::add(const QString& engineSwitch)
{
    Q_ASSERT(std::this_thread::get_id() == m_thread);
    if (m_engineStarted)
        qFatal("An engine switch was added after the engine started.");
    m_programSwitches.append(engineSwitch);
}

void EngineArguments::startEngine(const QStringList& appSwitches, const std::function<void()>& start)
{
    Q_ASSERT(std::this_thread::get_id() == m_thread && !m_engineStarted);
    if (qEnvironmentVariableIsSet(GivenEngineSwitches::variable))
        qFatal("%s was set after the program started: the web engine would take its switches from it alone, and its "
               "pages would not go through the app's proxy.", GivenEngineSwitches::variable);
    if (!m_droppedNames.isEmpty()) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
            QStringLiteral("The web engine's switches that would send pages past the app's proxy were dropped"),
            {{QStringLiteral("action"), QStringLiteral("startEngine")}, {QStringLiteral("dropped"), m_droppedNames.join(u' ')}});
    }
    const int before = m_count;
    const QStringList engineArguments = QStringList{QLatin1String(GivenEngineSwitches::argumentsMarker)}
        + GivenEngineSwitches::withFeatureListsJoined(m_personSwitches + m_programSwitches + appSwitches);
    append(engineArguments);
    if (!QCoreApplication::instance() || QCoreApplication::arguments().mid(before) != engineArguments)
        qFatal("The program's QApplication was not made from its engine arguments: its pages would not go through the "
               "app's proxy.");
    start();
    m_engineStarted = true;
    std::fill(m_values.begin() + before, m_values.end(), nullptr);
    m_count = before;
    m_appended.clear();
}

EngineArguments& EngineArguments::ofProgram()
{
    EngineArguments* arguments = programArguments();
    if (!arguments)
        qFatal("This program starts the web engine without making its engine arguments first in main: its pages would "
               "not go through the app's proxy.");
    return *arguments;
}

void EngineArguments::append(const QStringList& arguments)
{
    // One slot stays empty after the last argument, as after a program's own.
    if (m_count + arguments.size() >= qsizetype(m_values.size()))
        qFatal("The program gave the web engine more switches than its arguments have room for.");
    for (const QString& argument : arguments) {
        m_appended.push_back(argument.toLocal8Bit());
        m_values[size_t(m_count++)] = m_appended.back().data();
    }
}

} // namespace vosk
