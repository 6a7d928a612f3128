/*
 * Declares a screenshot service for one simulator whose requests run as coroutines and whose empty
 * captures are reported as a user-facing error. Callers obtain the shared instance through of;
 * take then selects one of the private paths, two of which share captureDisplay. The simulator is
 * looked up anew for each request, while the main screen's image is kept between requests.
 */
#pragma once

#include "RIDuzudidodUravavi/Screenshots/SimulatorImage.h"

#include "RADurerirEdad/Screenshots/ScreenshotCommands.h"

#include "Foundation/UserFacingError.h"

#include <memory>
#include <mutex>

namespace riduzudidoduravavi {

class Simulator;

// Raised when a capture yields no picture; the private constructor leaves captureFailed as the way
// to make one.
class SimulatorScreenshotError : public duzudevi::UserFacingError {
public:
    static SimulatorScreenshotError captureFailed();

private:
    SimulatorScreenshotError();
};

// Screenshots of one simulator's displays, cut from their current surfaces.
// One per simulator, kept in its command cache; it holds the simulator
// weakly and keeps the main screen's image once made.
class SimulatorScreenshotCommands : public radureriredad::ScreenshotCommands,
                                    public std::enable_shared_from_this<SimulatorScreenshotCommands> {
public:
    // Given to the display lookup before a chosen display is captured; the lookup afterwards
    // passes zero.
    static constexpr std::chrono::milliseconds selectionSettling{5000};

    static std::shared_ptr<SimulatorScreenshotCommands> of(Simulator& simulator);
    // Public so that std::make_shared can reach it; the coroutines need an owning shared_ptr for
    // shared_from_this.
    explicit SimulatorScreenshotCommands(const std::shared_ptr<Simulator>& simulator);

    using radureriredad::ScreenshotCommands::take;
    QCoro::Task<radureriredad::ScreenshotResult> take(radureriredad::ScreenshotConfiguration configuration,
                                                      duzudevi::CancellationToken cancellation) override;
    // The active display as PNG or TIFF, the crop in points.
    QCoro::Task<QByteArray> takeForRepl(std::optional<QRectF> cropRect, bool asPNG, duzudevi::CancellationToken cancellation);

private:
    std::shared_ptr<Simulator> requireSimulator() const;
    QCoro::Task<radureriredad::ScreenshotResult> chosenDisplay(radureriredad::ScreenshotConfiguration configuration,
                                                               duzudevi::CancellationToken cancellation);
    QCoro::Task<radureriredad::ScreenshotResult> activeDisplay(radureriredad::ScreenshotConfiguration configuration,
                                                               duzudevi::CancellationToken cancellation);
    QCoro::Task<radureriredad::ScreenshotResult> mainScreen(radureriredad::ScreenshotConfiguration configuration,
                                                            duzudevi::CancellationToken cancellation);
    QCoro::Task<SurfaceImage> captureDisplay(SimulatorDisplay display, radureriredad::ScreenshotConfiguration configuration,
                                             duzudevi::CancellationToken cancellation);

    // Weak because the simulator's command cache holds this object; a strong pointer would form a
    // cycle.
    std::weak_ptr<Simulator> m_simulator;
    // Guards m_image and is not held across a co_await.
    std::mutex m_imageLock;
    std::shared_ptr<SimulatorImage> m_image;
};

} // namespace riduzudidoduravavi
