#pragma once

#include "Views/Style/TextStyles.h"

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

// The texts of the usage popover's pages: always plain text, since tier,
// plan and error texts come from outside. The desktop's sans fonts draw
// their digits at one width, so changing figures do not jitter.
namespace vosk::UsageLabels {

enum class Level { primary, secondary };

QLabel* label(const QString& text, TextStyle style, Level level, QWidget* parent);
// Wraps over as many lines as the width needs.
QLabel* wrappingLabel(const QString& text, TextStyle style, Level level, QWidget* parent);

QColor color(Level level, const QWidget* widget);

} // namespace vosk::UsageLabels
