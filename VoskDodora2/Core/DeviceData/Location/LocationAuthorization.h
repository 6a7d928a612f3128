#pragma once

namespace vosk {

// What the position service lets this app do, as far as it has said. The
// service answers only when asked for a position, so the state stays
// notDetermined until the first answer.
enum class LocationAuthorization {
    notDetermined,
    allowed,
    // The service refused the app (its agent or its configuration said no).
    denied,
    // No position service on this computer (GeoClue is not on the bus).
    serviceMissing,
};

} // namespace vosk
