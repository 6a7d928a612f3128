#pragma once

class QWidget;

// The window in which pages that no host shows are still drawn: it is never
// mapped on a screen, yet the engine counts what it holds as visible, so
// animation frames run and pictures show the page. Made on first use; GUI
// thread.
namespace vosk::WebEngineStage {

QWidget* window();

} // namespace vosk::WebEngineStage
