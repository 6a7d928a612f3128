#pragma once

#include <QString>

// The texts of the question that erases the chat's simulator.
namespace vosk::SimulatorEraseTexts {

inline const QString title = QStringLiteral("Erase This Simulator?");
inline const QString eraseLabel = QStringLiteral("Erase");
inline const QString cancelLabel = QStringLiteral("Cancel");

// Names the simulator that goes, as its name reads (shown as plain text).
QString message(const QString& simulatorName);

} // namespace vosk::SimulatorEraseTexts
