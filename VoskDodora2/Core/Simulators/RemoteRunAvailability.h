#pragma once

// Whether a chat's app can run on a remote simulator now: someone is signed
// in and this build names the backend that hands out the instances. Sign-ins
// and sign-outs are announced by AppNotifications::voskAuthDidChange.
namespace vosk::RemoteRunAvailability {

bool isAvailable();

} // namespace vosk::RemoteRunAvailability
