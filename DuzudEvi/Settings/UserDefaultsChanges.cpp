#include "Settings/UserDefaultsChanges.h"

#include <QCoreApplication>
#include <QThread>

namespace duzudevi {

UserDefaultsChanges& UserDefaultsChanges::shared()
{
    static UserDefaultsChanges* const notice = [] {
        auto* made = new UserDefaultsChanges;
        // Made on whichever thread wrote first; listeners live on the
        // application's thread, so the notice belongs there.
        if (QCoreApplication* application = QCoreApplication::instance())
            made->moveToThread(application->thread());
        return made;
    }();
    return *notice;
}

void UserDefaultsChanges::announce(const QString& key)
{
    if (QThread::currentThread() == thread()) {
        emit changed(key);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, key] { emit changed(key); }, Qt::QueuedConnection);
}

} // namespace duzudevi
