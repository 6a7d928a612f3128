#pragma once

#include "Views/Style/TextStyles.h"

#include <QString>
#include <Qt>

class QLabel;
class QWidget;

namespace vosk {

// A wrapping label in one of the named text styles that shows its text as
// written: words from outside ("<mail@host>") are never read as markup.
QLabel* plainLabel(const QString& text, TextStyle style, QWidget* parent,
    Qt::Alignment alignment = Qt::AlignLeading | Qt::AlignVCenter);

} // namespace vosk
