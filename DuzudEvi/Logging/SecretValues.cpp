#include "Logging/SecretValues.h"

#include <QStringList>

#include <algorithm>
#include <memory>
#include <mutex>

namespace duzudevi::SecretValues {

namespace {

// Every log line reads the list, a secret is added rarely: a reader copies
// the pointer under the lock and masks without it.
struct Registry {
    std::mutex mutex;
    std::shared_ptr<const QStringList> values = std::make_shared<const QStringList>();
};

Registry& registry()
{
    static Registry shared;
    return shared;
}

std::shared_ptr<const QStringList> snapshot()
{
    std::scoped_lock lock(registry().mutex);
    return registry().values;
}

} // namespace

void remember(const QString& secret)
{
    if (secret.size() < shortestRemembered)
        return;
    std::scoped_lock lock(registry().mutex);
    const std::shared_ptr<const QStringList>& current = registry().values;
    if (current->contains(secret))
        return;
    auto next = std::make_shared<QStringList>(*current);
    next->append(secret);
    std::stable_sort(next->begin(), next->end(),
                     [](const QString& first, const QString& second) { return first.size() > second.size(); });
    registry().values = std::move(next);
}

QString masked(QString text)
{
    for (const QString& secret : *snapshot()) {
        if (text.contains(secret))
            text.replace(secret, mask);
    }
    return text;
}

} // namespace duzudevi::SecretValues
