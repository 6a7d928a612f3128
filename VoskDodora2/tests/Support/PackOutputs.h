#pragma once

#include "Core/Packs/PackOutput.h"

#include <QStringList>

namespace vosk::tests {

// The names of the tools the output offers, in order.
inline QStringList toolNamesOf(const PackOutput& output)
{
    QStringList names;
    for (const duzudevi::Json& tool : output.tools)
        names.append(QString::fromStdString(tool["name"].get<std::string>()));
    return names;
}

} // namespace vosk::tests
