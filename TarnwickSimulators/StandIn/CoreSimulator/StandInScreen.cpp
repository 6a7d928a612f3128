/*
 * Presents a device's screen through the simulator's display interfaces, with surfaces taken from
 * a frame source's socket. The first request for a surface connects a follower; later surfaces
 * arrive through announce(), which stores each one and schedules the registered callbacks on their
 * queues. The current surface and the registrations share one lock in a separately owned struct,
 * so the follower can use them without holding the screen itself. The IO client offers the same
 * screen through two ports, directly and by way of an adapter that lists it.
 */
#include "StandIn/CoreSimulator/StandInScreen.h"

namespace standin {

namespace {

class StandInDisplayState : public coresim::SimDisplayDescriptorState {
public:
    quint16 displayClass() const override { return 0; }
};

class StandInScreenProperties : public coresim::SimScreenProperties {
public:
    explicit StandInScreenProperties(QString uniqueID)
        : m_uniqueID(std::move(uniqueID))
    {
    }
    QString uniqueId() const override { return m_uniqueID; }

private:
    QString m_uniqueID;
};

// Pairs a descriptor with a printable name; the shared pointer keeps the descriptor alive as long
// as the port.
class StandInPort : public coresim::SimDeviceIOPortInterface {
public:
    StandInPort(std::shared_ptr<radureriredad::RuntimeObject> descriptor, QString name)
        : m_descriptor(std::move(descriptor))
        , m_name(std::move(name))
    {
    }
    std::shared_ptr<radureriredad::RuntimeObject> descriptor() const override { return m_descriptor; }
    QString description() const override { return m_name; }

private:
    std::shared_ptr<radureriredad::RuntimeObject> m_descriptor;
    QString m_name;
};

} // namespace

StandInScreen::StandInScreen(QString uniqueID, QString frameSourceSocket)
    : m_uniqueID(std::move(uniqueID))
    , m_frameSourceSocket(std::move(frameSourceSocket))
{
}

QString StandInScreen::description() const
{
    return QStringLiteral("<StandInScreen %1>").arg(m_uniqueID);
}

// Connects on first use. A failed connection returns null and leaves m_follower empty, so the next
// call tries again.
std::shared_ptr<radureriredad::RuntimeObject> StandInScreen::framebufferSurface()
{
    // Held for the whole call, so two simultaneous first callers cannot both connect. The surfaces
    // lock is taken inside this one; announce() takes only the surfaces lock, which keeps the
    // order free of cycles.
    std::scoped_lock followerLock(m_followerLock);
    if (!m_follower) {
        m_follower = FrameSourceFollower::connect(m_frameSourceSocket);
        if (!m_follower)
            return nullptr;
        {
            std::scoped_lock lock(m_surfaces->lock);
            // Stored before follow() begins, or a newer surface could be overwritten by the first
            // one. The first surface is only returned to callers and not announced.
            m_surfaces->current = m_follower->firstSurface();
        }
        // Captures the shared struct and not this, so the callback does not depend on the screen's
        // lifetime.
        m_follower->follow([surfaces = m_surfaces](const std::shared_ptr<radureriredad::RuntimeObject>& surface) { announce(surfaces, surface); });
    }
    std::scoped_lock lock(m_surfaces->lock);
    return m_surfaces->current;
}

// Stores the surface and copies the registrations under one lock, so a registration made later
// finds the new surface already current. Callbacks are scheduled after the lock is released. Each
// registration needs a queue, as it is used without a null check.
void StandInScreen::announce(const std::shared_ptr<Surfaces>& surfaces, const std::shared_ptr<radureriredad::RuntimeObject>& surface)
{
    std::vector<Registration> registrations;
    {
        std::scoped_lock lock(surfaces->lock);
        surfaces->current = surface;
        for (const auto& [token, registration] : surfaces->registrations)
            registrations.push_back(registration);
    }
    for (const Registration& registration : registrations)
        registration.queue->async([surfacesChanged = registration.surfacesChanged, surface] { surfacesChanged(surface, nullptr); });
}

// These older registrations are accepted and dropped: their callbacks never run and
// registrationCount() leaves them out.
void StandInScreen::registerIOSurfacesChangeCallback(const QUuid&, SurfaceCallback) { }
void StandInScreen::registerIOSurfaceChangeCallback(const QUuid&, SurfaceCallback) { }
void StandInScreen::registerDamageRectanglesCallback(const QUuid&, DamageCallback) { }
void StandInScreen::unregisterIOSurfacesChangeCallback(const QUuid&) { }
void StandInScreen::unregisterIOSurfaceChangeCallback(const QUuid&) { }
void StandInScreen::unregisterDamageRectanglesCallback(const QUuid&) { }

std::shared_ptr<radureriredad::RuntimeObject> StandInScreen::screenProperties() const
{
    return std::make_shared<StandInScreenProperties>(m_uniqueID);
}

// Keeps only the surface callback; the frame and properties callbacks are ignored. A second call
// with the same token replaces the first. Nothing is sent on registering, so a client asks
// framebufferSurface() for the current surface.
void StandInScreen::registerScreenCallbacks(const QUuid& token, std::shared_ptr<duzudevi::SerialQueue> callbackQueue, FrameCallback,
                                            SurfacesChangedCallback surfacesChanged, PropertiesChangedCallback)
{
    std::scoped_lock lock(m_surfaces->lock);
    m_surfaces->registrations[token] = Registration{std::move(callbackQueue), std::move(surfacesChanged)};
}

// An unknown token is ignored. A callback already scheduled on its queue can still run after this
// returns.
void StandInScreen::unregisterScreenCallbacks(const QUuid& token)
{
    std::scoped_lock lock(m_surfaces->lock);
    m_surfaces->registrations.erase(token);
}

std::shared_ptr<radureriredad::RuntimeObject> StandInScreen::state() const
{
    return std::make_shared<StandInDisplayState>();
}

std::size_t StandInScreen::registrationCount() const
{
    std::scoped_lock lock(m_surfaces->lock);
    return m_surfaces->registrations.size();
}

void StandInScreenAdapter::enumerateScreens(std::shared_ptr<duzudevi::SerialQueue> completionQueue, Completion completion)
{
    // The task holds its own reference to the screen, so it can run after the adapter is gone. The
    // completion gets a list of exactly one screen, on the given queue and not within this call.
    completionQueue->async([screen = m_screen, completion = std::move(completion)] {
        completion({screen});
    });
}

// Both ports lead to the same StandInScreen, so a surface or registration reached through one is
// shared with the other. The first port's descriptor is the screen, the second's is the adapter.
StandInIOClient::StandInIOClient(QString deviceName, std::shared_ptr<StandInScreen> screen)
    : m_deviceName(std::move(deviceName))
{
    m_ports.push_back(std::make_shared<StandInPort>(screen, QStringLiteral("<StandInPort display 0>")));
    m_ports.push_back(std::make_shared<StandInPort>(std::make_shared<StandInScreenAdapter>(screen), QStringLiteral("<StandInPort screens>")));
}

QString StandInIOClient::description() const
{
    return QStringLiteral("<StandInIOClient %1>").arg(m_deviceName);
}

} // namespace standin
