#pragma once

#include "RIDuzudidodUravavi/CoreSimulator/SimDeviceIO.h"
#include "RIDuzudidodUravavi/CoreSimulator/SimDisplayRenderable.h"
#include "RIDuzudidodUravavi/CoreSimulator/SimScreen.h"

#include "StandIn/CoreSimulator/FrameSourceFollower.h"

#include <map>
#include <mutex>
#include <vector>

namespace standin {

namespace coresim = riduzudidoduravavi::coresim;

// The main screen of a booted stand-in device: its surface comes from the
// device's frame source, which hands the memfd and the doorbell over its
// socket, and a new surface whenever the display takes another size. Frames
// are announced by the doorbell to whoever maps the surface, so no frame
// callback runs here; registrations hear of each new surface on their queue.
class StandInScreen : public coresim::SimDisplayRenderable,
                      public coresim::SimDisplayIOSurfaceRenderable,
                      public coresim::SimScreen,
                      public coresim::SimDisplayStateHolder,
                      public std::enable_shared_from_this<StandInScreen> {
public:
    StandInScreen(QString uniqueID, QString frameSourceSocket);

    QString description() const override;
    std::shared_ptr<radureriredad::RuntimeObject> framebufferSurface() override;
    std::shared_ptr<radureriredad::RuntimeObject> ioSurface() override { return framebufferSurface(); }
    void registerIOSurfacesChangeCallback(const QUuid& token, SurfaceCallback callback) override;
    void registerIOSurfaceChangeCallback(const QUuid& token, SurfaceCallback callback) override;
    void registerDamageRectanglesCallback(const QUuid& token, DamageCallback callback) override;
    void unregisterIOSurfacesChangeCallback(const QUuid& token) override;
    void unregisterIOSurfaceChangeCallback(const QUuid& token) override;
    void unregisterDamageRectanglesCallback(const QUuid& token) override;

    std::shared_ptr<radureriredad::RuntimeObject> screenProperties() const override;
    void registerScreenCallbacks(const QUuid& token, std::shared_ptr<duzudevi::SerialQueue> callbackQueue, FrameCallback frame,
                                 SurfacesChangedCallback surfacesChanged, PropertiesChangedCallback propertiesChanged) override;
    void unregisterScreenCallbacks(const QUuid& token) override;

    std::shared_ptr<radureriredad::RuntimeObject> state() const override;

    // How many new-style registrations are held, for tests.
    std::size_t registrationCount() const;

private:
    struct Registration {
        std::shared_ptr<duzudevi::SerialQueue> queue;
        SurfacesChangedCallback surfacesChanged;
    };
    // What the frame source's follower changes from its reader thread.
    struct Surfaces {
        std::mutex lock;
        std::shared_ptr<radureriredad::RuntimeObject> current;
        std::map<QUuid, Registration> registrations;
    };

    static void announce(const std::shared_ptr<Surfaces>& surfaces, const std::shared_ptr<radureriredad::RuntimeObject>& surface);

    const QString m_uniqueID;
    const QString m_frameSourceSocket;
    const std::shared_ptr<Surfaces> m_surfaces = std::make_shared<Surfaces>();
    std::mutex m_followerLock;
    std::unique_ptr<FrameSourceFollower> m_follower;
};

// Lists the device's one screen.
class StandInScreenAdapter : public coresim::SimScreenAdapter {
public:
    explicit StandInScreenAdapter(std::shared_ptr<StandInScreen> screen)
        : m_screen(std::move(screen))
    {
    }
    void enumerateScreens(std::shared_ptr<duzudevi::SerialQueue> completionQueue, Completion completion) override;

private:
    std::shared_ptr<StandInScreen> m_screen;
};

// The IO client of a booted stand-in device: a port for its screen and one for the screen adapter.
class StandInIOClient : public coresim::SimDeviceIOClient {
public:
    StandInIOClient(QString deviceName, std::shared_ptr<StandInScreen> screen);

    std::optional<std::vector<std::shared_ptr<coresim::SimDeviceIOPortInterface>>> ioPorts() const override { return m_ports; }
    QString description() const override;

private:
    QString m_deviceName;
    std::vector<std::shared_ptr<coresim::SimDeviceIOPortInterface>> m_ports;
};

} // namespace standin
