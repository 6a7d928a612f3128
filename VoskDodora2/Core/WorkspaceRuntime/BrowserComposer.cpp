/*
 * Chooses the bottom bar's buttons, the paddings that go with them and the composer's page menu
 * from the runtime's front, the keyboard and the annotation mode.
 */
#include "Core/WorkspaceRuntime/BrowserComposer.h"

namespace vosk::BrowserComposer {

bool showsAddressBarButton(const RuntimeFront& front, bool isKeyboardVisible, bool isBrowserAnnotationMode)
{
    return front.isBrowserComposerShowing() && !isKeyboardVisible && !isBrowserAnnotationMode;
}

BottomBar bottomBar(const RuntimeFront& front, bool isKeyboardVisible, bool isBrowserAnnotationMode)
{
    BottomBar bar;
    bar.showsAddressBarButton = showsAddressBarButton(front, isKeyboardVisible, isBrowserAnnotationMode);
    bar.showsChatButton = !front.isBrowserComposerRevealed && !isKeyboardVisible;
    bar.addressTrailingPadding = isKeyboardVisible ? 16 : 8;
    // Reads the flag set above, so it must come after it: 8 beside the button, 16 without it.
    bar.composerLeadingPadding = bar.showsAddressBarButton ? 8 : 16;
    return bar;
}

PageMenu pageMenu(const RuntimeFront& front)
{
    // Tested first, so a targeted page with a session wins over a simulator in the side column.
    if (front.composerTargetsBrowser() && front.hasBrowserSession)
        return PageMenu::browserPage;
    if (front.showsRuntimeColumn && front.showSimulator)
        return PageMenu::simulatorScreen;
    return PageMenu::none;
}

} // namespace vosk::BrowserComposer
