#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QLabel;

namespace vosk {

// One line of text, shown as written.
QLabel* integrationsTabLine(const QString& text);

// A system symbol at the size of title 3 text, centred in the tab's 36 by 36
// leading frame and hidden from screen readers.
QLabel* integrationsTabSymbol(const QString& symbolName, std::optional<QColor> tint = std::nullopt);

} // namespace vosk
