#pragma once

#include <QString>

class QWidget;

namespace vosk {

// Gives a files page its bar title only when it is told to show one, so a
// page placed inside another keeps the title its host gave it.
namespace ProjectFilesNavigationTitleModifier {

void apply(QWidget* page, const QString& title, bool isPresented);

} // namespace ProjectFilesNavigationTitleModifier

} // namespace vosk
