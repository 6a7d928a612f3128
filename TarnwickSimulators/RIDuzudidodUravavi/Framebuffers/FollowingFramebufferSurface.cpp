/*
 * Presents a single framebuffer surface to its clients while the display behind it can change. The
 * first registration starts a task that reads configurations, passes each one to the clients and,
 * unless the movement is fixed, moves to the display it names. A move locates the new surface
 * without the lock, then transfers the registrations under m_lock, which also guards the current
 * screen and the last configuration. Each screen has its own gate, closed when a move begins, so
 * late callbacks from the old surface are dropped. Removing the last registration cancels the
 * task, and a later one starts a new task.
 */
#include "RIDuzudidodUravavi/Framebuffers/FollowingFramebufferSurface.h"

#include "RADurerirEdad/Async/UnstructuredTask.h"

#include "Foundation/UserFacingError.h"

namespace riduzudidoduravavi {

namespace {

// A move that failed and whose putting back failed as well.
struct RestoreFailure : std::exception {
    // Texts of the two errors, already printed for the log.
    QString move;
    QString restore;
    RestoreFailure(QString moveError, QString restoreError)
        : move(std::move(moveError))
        , restore(std::move(restoreError))
    {
    }
};

QString printed(const std::exception& error)
{
    return duzudevi::UserFacingError::descriptionOf(error);
}

QString displayName(const std::optional<QString>& uniqueID)
{
    return uniqueID.value_or(QStringLiteral("unidentified"));
}

// The display a configuration asks the screen to follow, if any.
std::optional<SimulatorDisplay> targetOf(const SimulatorDisplayConfiguration& configuration)
{
    // During a transition the incoming display is the target and may be empty, in which case the
    // screen stays where it is. Once settled, a display known only by geometry gives no target, as
    // there is no uniqueID to locate it by.
    if (!configuration.phase.settled)
        return configuration.phase.incoming;
    if (const SimulatorDisplay* active = configuration.active.display())
        return *active;
    return std::nullopt;
}

} // namespace

bool FollowingFramebufferSurface::Gate::isOpen()
{
    // The lock covers the flag only; client callbacks run outside it and do not hold up close().
    std::scoped_lock guard(lock);
    return open;
}

void FollowingFramebufferSurface::Gate::close()
{
    std::scoped_lock guard(lock);
    // Nothing opens a gate again; restore makes a new one instead.
    open = false;
}

std::shared_ptr<FollowingFramebufferSurface> FollowingFramebufferSurface::create(
    std::optional<QString> uniqueID, std::shared_ptr<FramebufferSurface> surface, Movement movement,
    Configurations configurations, Locate locate, radureriredad::LoggerPointer logger)
{
    Screen screen{std::move(uniqueID), std::move(surface), std::make_shared<Gate>()};
    // The constructor is not public, so make_shared cannot be used. A shared_ptr must own the
    // object because startFollowing calls weak_from_this().
    return std::shared_ptr<FollowingFramebufferSurface>(new FollowingFramebufferSurface(
        std::move(screen), movement, std::move(configurations), std::move(locate), std::move(logger)));
}

FollowingFramebufferSurface::FollowingFramebufferSurface(Screen screen, Movement movement, Configurations configurations,
                                                         Locate locate, radureriredad::LoggerPointer logger)
    : m_screen(std::move(screen))
    , m_movement(movement)
    , m_configurations(std::move(configurations))
    , m_locate(std::move(locate))
    , m_logger(std::move(logger))
{
}

FollowingFramebufferSurface::~FollowingFramebufferSurface()
{
    if (m_follow)
        m_follow->cancel();
}

IOSurface FollowingFramebufferSurface::currentSurface()
{
    std::scoped_lock lock(m_lock);
    return m_screen.surface->currentSurface();
}

std::optional<QString> FollowingFramebufferSurface::currentUniqueID()
{
    std::scoped_lock lock(m_lock);
    return m_screen.uniqueID;
}

void FollowingFramebufferSurface::registerGated(FramebufferSurface& surface, const QUuid& token,
                                                const Registration& registration, const std::shared_ptr<Gate>& gate)
{
    // The callbacks share ownership of the gate, so it stays valid after the screen is replaced.
    // The surface's own configuration callback is left empty because clients get configurations
    // from the follow task.
    surface.registerCallbacks(
        token,
        [gate, changed = registration.ioSurfaceChanged](const IOSurface& surfaceOrNull) {
            if (gate->isOpen())
                changed(surfaceOrNull);
        },
        [gate, rendered = registration.frameRendered] {
            if (gate->isOpen())
                rendered();
        },
        [](const SimulatorDisplayConfiguration&) {});
}

void FollowingFramebufferSurface::registerCallbacks(const QUuid& token, SurfaceChanged ioSurfaceChanged,
                                                    FrameRendered frameRendered, ConfigurationChanged configurationChanged)
{
    std::scoped_lock lock(m_lock);
    const Registration registration{std::move(ioSurfaceChanged), std::move(frameRendered), std::move(configurationChanged)};
    // Comes before the registration is stored, so if the surface throws, no client is recorded
    // that it does not know.
    registerGated(*m_screen.surface, token, registration, m_screen.gate);
    m_registrations[token] = registration;
    // A client that joins late gets the last known configuration at once instead of waiting for
    // the next change.
    if (m_configuration)
        registration.configurationChanged(*m_configuration);
    if (!m_follow)
        startFollowing();
}

void FollowingFramebufferSurface::unregister(const QUuid& token)
{
    std::scoped_lock lock(m_lock);
    m_screen.surface->unregister(token);
    m_registrations.erase(token);
    // Without clients there is nobody to follow for; the reset lets the next registerCallbacks
    // start again.
    if (m_registrations.empty() && m_follow) {
        m_follow->cancel();
        m_follow.reset();
    }
}

void FollowingFramebufferSurface::startFollowing()
{
    const duzudevi::CancellationToken stop;
    // Kept so that unregister and the destructor can cancel the task, which gets its own copy.
    m_follow = stop;
    radureriredad::startUnstructuredTask(QStringLiteral("Following the active display"),
                                         [weakSelf = weak_from_this(), stop] { return follow(weakSelf, stop); });
}

std::optional<QString> FollowingFramebufferSurface::noteConfiguration(const SimulatorDisplayConfiguration& configuration)
{
    std::scoped_lock lock(m_lock);
    // Storing and passing on happen under one lock, so a client registering at the same moment
    // gets this configuration either here or from registerCallbacks.
    m_configuration = configuration;
    for (const auto& [token, registration] : m_registrations)
        registration.configurationChanged(configuration);
    return m_screen.uniqueID;
}

QCoro::Task<> FollowingFramebufferSurface::follow(std::weak_ptr<FollowingFramebufferSurface> weakSelf,
                                                  duzudevi::CancellationToken stop)
{
    const std::shared_ptr<FollowingFramebufferSurface> begun = weakSelf.lock();
    if (!begun || stop.isCancelled())
        co_return;
    radureriredad::AsyncChannel<SimulatorDisplayConfiguration> configurations = begun->m_configurations();
    for (;;) {
        const std::optional<SimulatorDisplayConfiguration> configuration = co_await configurations.next(stop);
        const std::shared_ptr<FollowingFramebufferSurface> self = weakSelf.lock();
        if (!configuration || !self)
            co_return;
        const std::optional<QString> previous = self->noteConfiguration(*configuration);
        // A fixed screen still passes configurations on, but never changes its display.
        if (self->m_movement == Movement::fixed)
            continue;
        const std::optional<SimulatorDisplay> target = targetOf(*configuration);
        // An empty previous ID differs from any target ID, so an unidentified screen moves to the
        // first target named.
        if (!target || previous == target->uniqueID)
            continue;
        // Awaited before the next configuration is read, so moves of one task do not overlap.
        co_await self->followTo(*target, previous, stop);
    }
}

QCoro::Task<> FollowingFramebufferSurface::followTo(SimulatorDisplay target, std::optional<QString> previous,
                                                    duzudevi::CancellationToken stop)
{
    const QString staying = QStringLiteral("Framebuffer: staying on display ") + displayName(previous)
        + QStringLiteral(", as display ") + target.uniqueID + QStringLiteral(" could not be captured: ");
    std::shared_ptr<FramebufferSurface> located;
    try {
        // Awaited without m_lock, so clients can still register and read the current surface
        // during the search.
        located = co_await m_locate(target.uniqueID);
    } catch (const duzudevi::CancelledError&) {
        // Cancellation has to end the task, not be logged as a failed capture.
        throw;
    } catch (const std::exception& error) {
        m_logger->log(staying + printed(error));
        // The screen keeps its old ID, so the next configuration that names this target tries
        // again.
        co_return;
    }
    // Cancellation may have come during the search without an exception from it; this check is the
    // last one before registrations are touched.
    stop.throwIfCancelled();
    Moved moved;
    try {
        std::scoped_lock lock(m_lock);
        moved = move(Screen{target.uniqueID, std::move(located), std::make_shared<Gate>()});
    } catch (const RestoreFailure& failure) {
        // RestoreFailure is itself a std::exception, so its handler must come before the general
        // one, whose message says the old display was kept.
        m_logger->log(QStringLiteral("Framebuffer: lost display ") + displayName(previous) + QStringLiteral(" after display ")
                      + target.uniqueID + QStringLiteral(" could not be captured (") + failure.move
                      + QStringLiteral(") and the current display could not be registered again: ") + failure.restore);
        co_return;
    } catch (const std::exception& error) {
        m_logger->log(staying + printed(error));
        co_return;
    }
    // Works on copies taken by move, after the lock is released, so a handler can call back into
    // this object.
    for (const Registration& registration : moved.registrations)
        registration.ioSurfaceChanged(moved.surface);
    m_logger->log(QStringLiteral("Framebuffer: following display ") + target.uniqueID + QStringLiteral(", previously ")
                  + displayName(previous));
}

FollowingFramebufferSurface::Moved FollowingFramebufferSurface::move(Screen next)
{
    // Closed before unregistering, so a callback still on its way from the old surface does not
    // reach clients in the middle of the move.
    m_screen.gate->close();
    for (const auto& [token, registration] : m_registrations)
        m_screen.surface->unregister(token);
    std::vector<QUuid> movedTokens;
    for (const auto& [token, registration] : m_registrations) {
        try {
            registerGated(*next.surface, token, registration, next.gate);
        } catch (const std::exception& error) {
            // If the third of three registrations fails, movedTokens holds the first two. They are
            // taken off the new surface, and all three go back to the old one, which is still in
            // m_screen. The original error is rethrown only if that works.
            restore(movedTokens, *next.surface, printed(error));
            throw;
        }
        movedTokens.push_back(token);
    }
    // Replaced only after all registrations succeeded, so a failed move leaves the old screen in
    // place.
    m_screen = std::move(next);
    Moved moved{m_screen.surface->currentSurface(), {}};
    for (const auto& [token, registration] : m_registrations)
        moved.registrations.push_back(registration);
    return moved;
}

void FollowingFramebufferSurface::restore(const std::vector<QUuid>& movedTokens, FramebufferSurface& next,
                                          const QString& moveError)
{
    for (const QUuid& token : movedTokens)
        next.unregister(token);
    // The old gate was closed by move and would silence the callbacks registered again below.
    m_screen.gate = std::make_shared<Gate>();
    std::optional<QString> restoreError;
    for (const auto& [token, registration] : m_registrations) {
        try {
            registerGated(*m_screen.surface, token, registration, m_screen.gate);
        } catch (const std::exception& error) {
            // The loop goes on, so one failure does not keep the other clients from being
            // restored; only the last error is kept.
            restoreError = printed(error);
        }
    }
    // Leaves through move in place of the original error, whose text it carries along.
    if (restoreError)
        throw RestoreFailure(moveError, *restoreError);
}

} // namespace riduzudidoduravavi
