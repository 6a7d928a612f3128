#pragma once

#include "Core/Backend/BackendConfiguration.h"

namespace vosk::testing {

// Replaces the backend configuration for one test and puts the old one back.
class ScopedBackendConfiguration {
public:
    explicit ScopedBackendConfiguration(const BackendConfiguration& configuration)
        : m_saved(backendConfiguration())
    {
        setBackendConfiguration(configuration);
    }
    ~ScopedBackendConfiguration() { setBackendConfiguration(m_saved); }
    ScopedBackendConfiguration(const ScopedBackendConfiguration&) = delete;
    ScopedBackendConfiguration& operator=(const ScopedBackendConfiguration&) = delete;

private:
    BackendConfiguration m_saved;
};

// The configuration in force, with the backend at this address (none when empty).
inline BackendConfiguration withBackendAt(const QString& baseURL)
{
    BackendConfiguration configuration = backendConfiguration();
    configuration.baseURLText = baseURL;
    return configuration;
}

} // namespace vosk::testing
