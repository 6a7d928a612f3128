#include "Screens/Transcript/OpenChatBrowserAction.h"

#include <QVariant>
#include <QWidget>

namespace vosk {

namespace {

constexpr const char* propertyName = "tarnwick_openChatBrowser";

} // namespace

void OpenChatBrowserAction::place(QWidget* container, const std::optional<OpenChatBrowserAction>& action)
{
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
