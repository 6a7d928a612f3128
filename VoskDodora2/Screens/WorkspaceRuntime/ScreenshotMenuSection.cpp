#include "Screens/WorkspaceRuntime/ScreenshotMenuSection.h"

#include "Core/Browser/WebPageSession.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QMenu>

namespace vosk::ScreenshotMenuSection {
namespace {

void addSection(QMenu& menu, const QString& screenshotTitle, bool enabled, const Actions& actions)
{
    QAction* annotate = menu.addAction(SystemSymbols::icon(QStringLiteral("pencil.and.outline")), QStringLiteral("Annotate"));
    QAction* screenshot = menu.addAction(SystemSymbols::icon(QStringLiteral("camera.viewfinder")), screenshotTitle);
    annotate->setEnabled(enabled);
    screenshot->setEnabled(enabled);
    const std::function<void()> onAnnotate = actions.onAnnotate;
    const std::function<void()> onScreenshot = actions.onScreenshot;
    QObject::connect(annotate, &QAction::triggered, annotate, [onAnnotate] {
        if (onAnnotate)
            onAnnotate();
    });
    QObject::connect(screenshot, &QAction::triggered, screenshot, [onScreenshot] {
        if (onScreenshot)
            onScreenshot();
    });
}

bool mayAttach(const Actions& actions)
{
    return actions.canAttach && actions.canAttach();
}

} // namespace

ComposerLeadingControl::MenuContent browserPage(QPointer<WebPageSession> session, Actions actions)
{
    return [session, actions](QMenu& menu) {
        const bool enabled = mayAttach(actions) && session && !session->isBlank();
        addSection(menu, QStringLiteral("Screenshot Webpage"), enabled, actions);
    };
}

ComposerLeadingControl::MenuContent simulatorScreen(Actions actions)
{
    return [actions](QMenu& menu) {
        addSection(menu, QStringLiteral("Screenshot Simulator"), mayAttach(actions), actions);
    };
}

} // namespace vosk::ScreenshotMenuSection
