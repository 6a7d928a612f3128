#pragma once

namespace vosk {

// Whether a chat's app can run on a remote simulator now, and if not, what
// it lacks: a signed-in person, or a build that names the backend that
// hands out the instances.
enum class RemoteRunOffer { available, needsSignIn, notInThisBuild };

} // namespace vosk
