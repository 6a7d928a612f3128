#pragma once

// The global provider choice as the launch sequence prepares it.
namespace vosk::ProviderChoice {

// Makes the free hosted models the provider of a person who has not chosen
// one, and drops a stored choice that names no provider. Once, at launch.
void registerDefault();

} // namespace vosk::ProviderChoice
