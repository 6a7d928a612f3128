#pragma once

#include <QByteArray>
#include <QString>

namespace vosk {

// One file of a built-in project template.
struct TemplateFile {
    // Relative to the new project's folder, parts separated by "/".
    QString path;
    QByteArray data;

    bool operator==(const TemplateFile&) const = default;
};

} // namespace vosk
