#include "GitHub/GitHubAPIConfiguration.h"

#include <mutex>

namespace duzudevi::GitHubAPI {

namespace {

struct SharedConfiguration {
    std::mutex mutex;
    GitHubAPIConfiguration value;
};

SharedConfiguration& shared()
{
    static SharedConfiguration configuration;
    return configuration;
}

} // namespace

GitHubAPIConfiguration configuration()
{
    std::scoped_lock lock(shared().mutex);
    return shared().value;
}

void setConfiguration(const GitHubAPIConfiguration& configuration)
{
    std::scoped_lock lock(shared().mutex);
    shared().value = configuration;
}

QString apiHost()
{
    return configuration().restBaseAddress.host().toLower();
}

} // namespace duzudevi::GitHubAPI
