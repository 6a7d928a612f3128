#include "Core/Workspace/ThreadScreens.h"

#include "Foundation/MainThread.h"

#include <QHash>

namespace vosk::ThreadScreens {
namespace {

// Made on first use and kept until the app quits. Unlocked: only the main
// thread reaches it.
QHash<QString, Screen>& screens()
{
    static QHash<QString, Screen> registry;
    Q_ASSERT(duzudevi::isOnMainThread());
    return registry;
}

} // namespace

std::optional<Screen> screen(const QString& chatID)
{
    const auto found = screens().constFind(chatID);
    if (found == screens().constEnd())
        return std::nullopt;
    return *found;
}

void store(const QString& chatID, const Screen& screen)
{
    screens().insert(chatID, screen);
}

void remove(const QString& chatID)
{
    screens().remove(chatID);
}

} // namespace vosk::ThreadScreens
