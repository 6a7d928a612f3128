#pragma once

#include "Core/WorkspaceRuntime/RuntimeFront.h"

namespace vosk {

// The compact browser's bottom bar and the composer's page menu.
namespace BrowserComposer {

// Which capture section the composer's attachment menu ends with.
enum class PageMenu { none, browserPage, simulatorScreen };

struct BottomBar {
    // Composer mode: the "Address bar" button stands before the composer.
    bool showsAddressBarButton = false;
    // Address mode: the "Chat" button stands after the address field.
    bool showsChatButton = false;
    // The address field's trailing padding.
    int addressTrailingPadding = 8;
    // The composer's leading padding.
    int composerLeadingPadding = 16;
};

// The "Address bar" button shows beside the browser's composer while the
// keyboard is down and the person does not draw.
bool showsAddressBarButton(const RuntimeFront& front, bool isKeyboardVisible, bool isBrowserAnnotationMode);

BottomBar bottomBar(const RuntimeFront& front, bool isKeyboardVisible, bool isBrowserAnnotationMode);

// The page's section while the composer targets the page of a session; the
// simulator's beside a simulator in the side column; else none.
PageMenu pageMenu(const RuntimeFront& front);

} // namespace BrowserComposer
} // namespace vosk
