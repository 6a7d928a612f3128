#include "Core/Notifications/NotificationCenter.h"

#include <mutex>

namespace vosk {

namespace {

// No desktop to post to: nothing is shown and nothing is kept.
class NoNotificationCenter : public NotificationCenter {
public:
    bool post(const LocalNotification&) override { return false; }
    void remove(const QStringList&) override { }
    void removeWithPrefix(const QString&) override { }
    void setBadgeCount(int) override { }
    int badgeCount() const override { return 0; }
    bool isPostingAllowed() const override { return false; }
};

struct Installed {
    std::mutex mutex;
    std::shared_ptr<NotificationCenter> center = std::make_shared<NoNotificationCenter>();
};

Installed& installed()
{
    static Installed shared;
    return shared;
}

} // namespace

NotificationCenter::Authorization NotificationCenter::authorization() const
{
    // The default never gives notDetermined, so requestNotificationPermission() ends early for a
    // center that does not override this.
    return isPostingAllowed() ? Authorization::authorized : Authorization::denied;
}

QCoro::Task<bool> NotificationCenter::requestAuthorization()
{
    co_return isPostingAllowed();
}

std::shared_ptr<NotificationCenter> NotificationCenter::shared()
{
    std::scoped_lock lock(installed().mutex);
    // The caller gets its own share, which keeps the center alive even if another is installed
    // meanwhile.
    return installed().center;
}

void NotificationCenter::setShared(std::shared_ptr<NotificationCenter> center)
{
    std::scoped_lock lock(installed().mutex);
    installed().center = center ? std::move(center) : std::make_shared<NoNotificationCenter>();
}

} // namespace vosk
