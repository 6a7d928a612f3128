/*
 * Hands an action down the widget tree as a dynamic property on a container, which widgets inside
 * look up through their parents. The property name is shared by both sides, so placing and finding
 * must use the same constant.
 */
#include "Screens/Transcript/OpenChatBrowserAction.h"

#include "Core/Browser/BrowserSessions.h"

#include <QVariant>
#include <QWidget>

namespace vosk {

namespace {

constexpr const char* propertyName = "tarnwick_openChatBrowser";

} // namespace

OpenChatBrowserAction OpenChatBrowserAction::forChat(const QString& chatID)
{
    return {chatID, [chatID] { BrowserSessions::shared().show(chatID); }};
}

void OpenChatBrowserAction::place(QWidget* container, const std::optional<OpenChatBrowserAction>& action)
{
    // An invalid QVariant removes a dynamic property, so a later search passes this container and
    // goes on to its parents.
    container->setProperty(propertyName, action ? QVariant::fromValue(*action) : QVariant());
}

std::optional<OpenChatBrowserAction> OpenChatBrowserAction::around(const QWidget* widget)
{
    for (const QWidget* holder = widget; holder; holder = holder->parentWidget()) {
        const QVariant value = holder->property(propertyName);
        if (value.canConvert<OpenChatBrowserAction>())
            return value.value<OpenChatBrowserAction>();
    }
    return std::nullopt;
}

} // namespace vosk
