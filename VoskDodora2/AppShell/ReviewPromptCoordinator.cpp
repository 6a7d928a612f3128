#include "AppShell/ReviewPromptCoordinator.h"

#include <QCoreApplication>

namespace vosk {

ReviewPromptCoordinator::ReviewPromptCoordinator()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        moveToThread(application->thread());
}

ReviewPromptCoordinator& ReviewPromptCoordinator::shared()
{
    static ReviewPromptCoordinator coordinator;
    return coordinator;
}

void ReviewPromptCoordinator::setEnabled(bool enabled)
{
    if (m_isEnabled == enabled)
        return;
    m_isEnabled = enabled;
    emit isEnabledChanged();
}

} // namespace vosk
