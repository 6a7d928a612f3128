#pragma once

#include "RIDuzudidodUravavi/Framebuffers/FramebufferSurface.h"

#include "RADurerirEdad/Async/AsyncChannel.h"
#include "RADurerirEdad/Logging/ControlCoreLogger.h"

#include "Foundation/CancellationToken.h"

#include <QCoroTask>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace riduzudidoduravavi {

// "The screen of the display that is active now": a surface that passes
// registrations through to one display's surface and, when a configuration
// names another display as active (or as the one a transition brings in),
// moves every registration there, putting them back when the move fails.
// Configuration changes reach registrants only from here.
class FollowingFramebufferSurface : public FramebufferSurface, public std::enable_shared_from_this<FollowingFramebufferSurface> {
public:
    enum class Movement { followsActiveDisplay, fixed };
    using Configurations = std::function<radureriredad::AsyncChannel<SimulatorDisplayConfiguration>()>;
    // The surface of the display with the unique ID; throws when there is none.
    using Locate = std::function<QCoro::Task<std::shared_ptr<FramebufferSurface>>(QString uniqueID)>;

    static std::shared_ptr<FollowingFramebufferSurface> create(std::optional<QString> uniqueID,
                                                               std::shared_ptr<FramebufferSurface> surface, Movement movement,
                                                               Configurations configurations, Locate locate,
                                                               radureriredad::LoggerPointer logger);
    ~FollowingFramebufferSurface() override;

    IOSurface currentSurface() override;
    void registerCallbacks(const QUuid& token, SurfaceChanged ioSurfaceChanged, FrameRendered frameRendered,
                           ConfigurationChanged configurationChanged) override;
    void unregister(const QUuid& token) override;

    // The display the registrations are on now; none when it has no identity.
    std::optional<QString> currentUniqueID();

private:
    // While open, the wrapped surface's callbacks reach the registrants.
    struct Gate {
        std::mutex lock;
        bool open = true;
        bool isOpen();
        void close();
    };
    struct Screen {
        std::optional<QString> uniqueID;
        std::shared_ptr<FramebufferSurface> surface;
        std::shared_ptr<Gate> gate;
    };
    struct Registration {
        SurfaceChanged ioSurfaceChanged;
        FrameRendered frameRendered;
        ConfigurationChanged configurationChanged;
    };
    struct Moved {
        IOSurface surface;
        std::vector<Registration> registrations;
    };

    FollowingFramebufferSurface(Screen screen, Movement movement, Configurations configurations, Locate locate,
                                radureriredad::LoggerPointer logger);

    static void registerGated(FramebufferSurface& surface, const QUuid& token, const Registration& registration,
                              const std::shared_ptr<Gate>& gate);
    // Under the lock; throws the move's error, or the restore failure.
    Moved move(Screen next);
    void restore(const std::vector<QUuid>& movedTokens, FramebufferSurface& next, const QString& moveError);
    // Under the lock: stores the configuration, tells every registrant, gives the current display.
    std::optional<QString> noteConfiguration(const SimulatorDisplayConfiguration& configuration);
    void startFollowing();

    static QCoro::Task<> follow(std::weak_ptr<FollowingFramebufferSurface> weakSelf, duzudevi::CancellationToken stop);
    QCoro::Task<> followTo(SimulatorDisplay target, std::optional<QString> previous, duzudevi::CancellationToken stop);

    std::mutex m_lock;
    Screen m_screen;
    std::map<QUuid, Registration> m_registrations;
    std::optional<SimulatorDisplayConfiguration> m_configuration;
    std::optional<duzudevi::CancellationToken> m_follow;
    const Movement m_movement;
    const Configurations m_configurations;
    const Locate m_locate;
    const radureriredad::LoggerPointer m_logger;
};

} // namespace riduzudidoduravavi
