/*
 * Keeps the one process-wide configuration behind a mutex. configuration() hands out a copy, and
 * the setters replace the whole value or just the originator under the same lock.
 */
#include "ChatGPTAuth/ChatGPTAuthConfiguration.h"

#include "ChatGPTAuth/ChatGPTAuth.h"

#include <mutex>

namespace duzudevi::ChatGPTAuth {

namespace {

struct SharedConfiguration {
    std::mutex mutex;
    ChatGPTAuthConfiguration value;
};

SharedConfiguration& shared()
{
    static SharedConfiguration configuration;
    return configuration;
}

} // namespace

QString buildClientID()
{
    return QStringLiteral(TARNWICK_CHATGPT_CLIENT_ID);
}

QString buildOpenAIAPIOrigin()
{
    return QStringLiteral(TARNWICK_OPENAI_API_ORIGIN);
}

ChatGPTAuthConfiguration configuration()
{
    std::scoped_lock lock(shared().mutex);
    // The copy is made before the lock is released, because a return value is initialized before
    // local variables are destroyed.
    return shared().value;
}

void setConfiguration(const ChatGPTAuthConfiguration& configuration)
{
    std::scoped_lock lock(shared().mutex);
    shared().value = configuration;
}

// Declared in ChatGPTAuth.h; changes only the originator, under the lock.
void setOriginator(const QString& originator)
{
    std::scoped_lock lock(shared().mutex);
    shared().value.originator = originator;
}

} // namespace duzudevi::ChatGPTAuth
