#pragma once

#include "ChatGPTAuth/ChatGPTAuthConfiguration.h"

#include <QString>

namespace testsupport {

// Makes a configuration the ChatGPT sign-in's while it lives, then restores
// the one that was there before.
class ScopedChatGPTAuthConfiguration {
public:
    explicit ScopedChatGPTAuthConfiguration(const duzudevi::ChatGPTAuthConfiguration& configuration)
        : m_previous(duzudevi::ChatGPTAuth::configuration())
    {
        duzudevi::ChatGPTAuth::setConfiguration(configuration);
    }
    // The current configuration with the OpenAI API at the given origin,
    // for tests that read claim names or addresses made from it, whatever
    // origin the build was configured with.
    explicit ScopedChatGPTAuthConfiguration(const QString& openAIAPIOrigin)
        : ScopedChatGPTAuthConfiguration(withOrigin(openAIAPIOrigin))
    {
    }
    ~ScopedChatGPTAuthConfiguration() { duzudevi::ChatGPTAuth::setConfiguration(m_previous); }
    ScopedChatGPTAuthConfiguration(const ScopedChatGPTAuthConfiguration&) = delete;
    ScopedChatGPTAuthConfiguration& operator=(const ScopedChatGPTAuthConfiguration&) = delete;

private:
    static duzudevi::ChatGPTAuthConfiguration withOrigin(const QString& origin)
    {
        duzudevi::ChatGPTAuthConfiguration configuration = duzudevi::ChatGPTAuth::configuration();
        configuration.openAIAPIOrigin = origin;
        return configuration;
    }

    duzudevi::ChatGPTAuthConfiguration m_previous;
};

} // namespace testsupport
