#pragma once

#include "Screens/ChatView/ComposerLeadingControl.h"

#include <QPointer>

#include <functional>

namespace vosk {

class WebPageSession;

// The section that ends the composer's attachment menu beside a runtime:
// "Annotate", then the screenshot of what the runtime shows. Both are
// disabled while no picture may be attached; the page's also while the
// page is blank. What may be attached is read whenever the menu is laid out.
namespace ScreenshotMenuSection {

struct Actions {
    std::function<bool()> canAttach;
    std::function<void()> onScreenshot;
    std::function<void()> onAnnotate;
};

// "Annotate" and "Screenshot Webpage" for the chat's page.
ComposerLeadingControl::MenuContent browserPage(QPointer<WebPageSession> session, Actions actions);
// "Annotate" and "Screenshot Simulator".
ComposerLeadingControl::MenuContent simulatorScreen(Actions actions);

} // namespace ScreenshotMenuSection
} // namespace vosk
