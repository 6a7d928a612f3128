#pragma once

#include <QString>

#include <exception>

namespace vosk::ProjectIntake {

// The text shown to the person for a failed clone or git operation.
QString userMessage(const std::exception& error);
// The analytics "reason" of a failed clone or git operation.
QString gitFailureReason(const std::exception& error);
// The analytics reason read from a refused operation's message, already lower-cased.
QString messageFailureReason(const QString& loweredMessage);

} // namespace vosk::ProjectIntake
