#pragma once

#include <QString>

namespace duzudevi {

// A path in a tool's answer, in single quotes, exactly as the model wrote it.
inline QString quotedToolPath(const QString& path)
{
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}

} // namespace duzudevi
