/*
 * Stores a chat's link action as a dynamic property on a container widget and finds it again by
 * climbing the parent chain from a widget inside.
 */
#include "Views/Markdown/OpenChatFileAction.h"

#include <QVariant>
#include <QWidget>

namespace vosk {

namespace {

constexpr const char* propertyName = "tarnwick_openChatFile";

} // namespace

void OpenChatFileAction::place(QWidget* container, const std::optional<OpenChatFileAction>& action)
{
    // An invalid QVariant removes the dynamic property, so lookups climb past this container.
    container->setProperty(propertyName, action ? QVariant::fromValue(*action) : QVariant());
}

std::optional<OpenChatFileAction> OpenChatFileAction::around(const QWidget* widget)
{
    for (const QWidget* holder = widget; holder; holder = holder->parentWidget()) {
        const QVariant value = holder->property(propertyName);
        if (value.canConvert<OpenChatFileAction>())
            return value.value<OpenChatFileAction>();
    }
    return std::nullopt;
}

} // namespace vosk
