#pragma once

#include <QString>

// What the menu bar's runtime item does in a workspace, and its title.
namespace vosk::RuntimeToggle {

enum class Step { closeSimulator, hideBrowser, showBrowser };

// The simulator wins over a browser presented at the same time.
Step step(bool showsSimulator, bool isBrowserPresented);
QString title(Step step);

} // namespace vosk::RuntimeToggle
