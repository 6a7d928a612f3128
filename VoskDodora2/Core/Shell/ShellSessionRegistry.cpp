#include "Core/Shell/ShellSessionRegistry.h"

#include "Core/Shell/ListeningPorts.h"

#include <signal.h>

#include <thread>

namespace vosk::ShellSessions {

namespace {

constexpr auto quitGrace = std::chrono::milliseconds(200);

} // namespace

Registry& Registry::shared()
{
    // Never destroyed: processes end after the application's last objects.
    static Registry* const registry = new Registry();
    return *registry;
}

Registry::Registry()
    : m_state(std::make_shared<State>())
{
}

void Registry::track(const std::shared_ptr<ShellProcess>& process)
{
    {
        std::scoped_lock lock(m_state->mutex);
        m_state->live[process->pid()] = process;
    }
    std::weak_ptr<State> state = m_state;
    const pid_t pid = process->pid();
    // On the reactor, before the waiters resume: from then on the id may
    // belong to another process, which no signal of ours may reach.
    process->observeEnd([state, pid](const ShellProcessEnding&) {
        if (std::shared_ptr<State> alive = state.lock()) {
            std::scoped_lock lock(alive->mutex);
            alive->live.erase(pid);
        }
    });
}

std::size_t Registry::liveCount() const
{
    std::scoped_lock lock(m_state->mutex);
    return m_state->live.size();
}

std::optional<Registry::Started> Registry::runningStartOf(const QString& chatID, const QString& callID) const
{
    for (const auto& [id, background] : m_state->backgrounds.value(chatID)) {
        if (background->callID == callID && !background->ended)
            return Started{id, true, nullptr};
    }
    return std::nullopt;
}

Registry::Started Registry::startBackground(const QString& chatID, const QString& command, const QString& callID,
                                            const QString& executable, const QStringList& arguments,
                                            const ShellProcess::Environment& environment, ShellSpawnOptions options)
{
    auto background = std::make_shared<Background>();
    {
        // The number is reserved before the start, so the same call made
        // twice at once starts one process.
        std::scoped_lock lock(m_state->mutex);
        if (const std::optional<Started> running = runningStartOf(chatID, callID))
            return *running;
        int& next = m_state->nextIDs[chatID];
        background->id = next == 0 ? 1 : next;
        next = background->id + 1;
        background->command = command;
        background->callID = callID;
        background->sink = std::make_shared<ShellOutputSink>();
        m_state->backgrounds[chatID][background->id] = background;
    }
    std::shared_ptr<ShellOutputSink> sink = background->sink;
    std::shared_ptr<ShellProcess> process;
    try {
        process = ShellProcess::spawn(executable, arguments, environment,
                                      [sink](QByteArrayView chunk) { sink->append(chunk); }, std::move(options));
    } catch (...) {
        forgetFailedStart(chatID, background->id);
        throw;
    }
    track(process);
    bool chatEnded = false;
    {
        std::scoped_lock lock(m_state->mutex);
        background->process = process;
        chatEnded = m_state->backgrounds.value(chatID).count(background->id) == 0;
    }
    watchBackground(background);
    // The chat's processes were ended while this one started.
    if (chatEnded)
        process->terminate();
    return Started{background->id, false, process};
}

void Registry::forgetFailedStart(const QString& chatID, int id)
{
    std::scoped_lock lock(m_state->mutex);
    auto chat = m_state->backgrounds.find(chatID);
    if (chat != m_state->backgrounds.end())
        chat->erase(id);
    // No number is used up, unless a later start already took the next one.
    auto next = m_state->nextIDs.find(chatID);
    if (next != m_state->nextIDs.end() && next.value() == id + 1)
        next.value() = id;
}

void Registry::watchBackground(const std::shared_ptr<Background>& background)
{
    std::weak_ptr<State> state = m_state;
    std::weak_ptr<Background> watched = background;
    background->process->observeEnd([state, watched](const ShellProcessEnding& ending) {
        std::shared_ptr<State> alive = state.lock();
        std::shared_ptr<Background> ended = watched.lock();
        if (!alive || !ended)
            return;
        std::scoped_lock lock(alive->mutex);
        ended->ended = Clock::now();
        ended->ending = ending;
    });
}

std::shared_ptr<Registry::Background> Registry::background(const QString& chatID, int id) const
{
    std::scoped_lock lock(m_state->mutex);
    const auto chat = m_state->backgrounds.constFind(chatID);
    if (chat == m_state->backgrounds.constEnd())
        return nullptr;
    const auto found = chat->find(id);
    return found == chat->end() ? nullptr : found->second;
}

bool Registry::isRunning(const Background& background) const
{
    std::scoped_lock lock(m_state->mutex);
    return !background.ended;
}

void Registry::markStopped(Background& background, const ShellProcessEnding& ending)
{
    std::scoped_lock lock(m_state->mutex);
    if (!background.ended) {
        background.ended = Clock::now();
        background.ending = ending;
    }
    if (!background.endNote)
        background.endNote = stoppedNote;
}

std::optional<Report> Registry::backgroundReport(const QString& chatID, int id)
{
    const std::shared_ptr<Background> found = background(chatID, id);
    if (!found)
        return std::nullopt;
    Report report;
    std::shared_ptr<ShellProcess> process;
    {
        std::scoped_lock lock(m_state->mutex);
        if (!found->process)
            return std::nullopt;
        process = found->process;
        report.ended = found->ended;
        report.ending = found->ending;
        report.endNote = found->endNote;
    }
    report.id = found->id;
    report.command = found->command;
    report.started = process->started();
    report.output = found->sink->truncated();
    if (!report.ended)
        report.ports = listeningPorts(process->pid());
    return report;
}

void Registry::endChatProcesses(const QString& chatID)
{
    std::map<int, std::shared_ptr<Background>> removed;
    {
        std::scoped_lock lock(m_state->mutex);
        removed = m_state->backgrounds.take(chatID);
    }
    for (const auto& [id, background] : removed) {
        std::shared_ptr<ShellProcess> process;
        {
            std::scoped_lock lock(m_state->mutex);
            process = background->process;
        }
        if (process)
            process->terminate();
    }
    std::scoped_lock lock(m_state->mutex);
    m_state->nextIDs.remove(chatID);
}

void Registry::terminateAll()
{
    std::vector<std::shared_ptr<ShellProcess>> processes;
    {
        std::scoped_lock lock(m_state->mutex);
        for (const auto& [pid, process] : m_state->live)
            processes.push_back(process);
    }
    if (processes.empty())
        return;
    // Each signal is sent on the reactor, where a reaped process is known:
    // a group id the system gave to another is never signalled.
    for (const std::shared_ptr<ShellProcess>& process : processes)
        process->signalGroupWhileRunning(SIGTERM);
    std::this_thread::sleep_for(quitGrace);
    for (const std::shared_ptr<ShellProcess>& process : processes)
        process->signalGroupWhileRunning(SIGKILL);
}

} // namespace vosk::ShellSessions
