#pragma once

#include "Core/Browser/WebPageUserScript.h"

#include <QString>

// The scripts the app puts into every browser page.
namespace vosk::WebPageScripts {

// Makes a phone page answer as a phone turned on its side while `landscape`
// (screen orientation, motion and orientation events); the page's
// window.__voskOrientation.set(flag) turns it later.
WebPageUserScript orientationScript(bool landscape);
// Tells the page loaded now to turn, without waiting for its answer.
QString orientationCall(bool landscape);
// The body of an async function with the parameter useFrames that gives a
// page a moment to finish drawing.
QString settleScript();

} // namespace vosk::WebPageScripts
