#pragma once

#include "Core/Publishing/PreviewRunSheetShowing.h"

#include <QString>

// The preview sheet's titles, notes and button titles, each naming the
// repository's web app by its display name.
namespace vosk::PreviewRunSheetTexts {

// "Building a Preview" while building; none for a failure, whose screen
// has its own heading.
QString title(PreviewRunSheetShowing::Kind kind, const QString& name);
// The line under the title; none while building and for a failure.
QString note(PreviewRunSheetShowing::Kind kind, const QString& name);

QString openButtonTitle();
// "Build Preview" with nothing built yet, else "Rebuild".
QString rebuildButtonTitle(PreviewRunSheetShowing::Kind kind);

} // namespace vosk::PreviewRunSheetTexts
