#pragma once

namespace vosk::TrackingAuthorization {

enum class Status { notDetermined, restricted, denied, authorized };

// Whether the person lets the app track them across other apps and sites.
// This desktop has no such permission to ask for, so it reads restricted:
// nothing that identifies the person goes to an ad network.
inline Status current()
{
    return Status::restricted;
}

} // namespace vosk::TrackingAuthorization
