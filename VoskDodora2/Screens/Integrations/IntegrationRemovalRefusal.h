#pragma once

#include <QString>

class QWidget;

namespace vosk {

// Tells the person why an integration they chose to remove was kept (the
// keyring is locked, say): a window-modal box over the page.
void showRemovalRefusal(QWidget* over, const QString& reason);

} // namespace vosk
