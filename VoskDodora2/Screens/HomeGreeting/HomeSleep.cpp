/*
 * Supplies the wait that home screen steps use outside tests, passing duration and token on to
 * sleepFor().
 */
#include "Screens/HomeGreeting/HomeSleep.h"

#include "Foundation/CancellableSleep.h"

namespace vosk {

HomeSleep bootClockSleep()
{
    return [](std::chrono::milliseconds duration, duzudevi::CancellationToken cancellation) {
        return duzudevi::sleepFor(duration, std::move(cancellation));
    };
}

} // namespace vosk
