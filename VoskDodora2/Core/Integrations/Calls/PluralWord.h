#pragma once

#include <QString>

namespace vosk::IntegrationTools {

// The word with "s" added unless the count is 1 ("line", "lines").
inline QString pluralWord(const QString& word, qint64 count)
{
    return count == 1 ? word : word + QLatin1Char('s');
}

} // namespace vosk::IntegrationTools
