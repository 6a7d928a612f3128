#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>

namespace vosk {

// What a model file holds, as the model tools describe it: the box around
// the default scene's geometry, its triangles, whether it has textures, and
// its clips by the names the game plays them by. Only the JSON chunk is read.
struct GLBSummary {
    std::array<double, 3> minimum{};
    std::array<double, 3> maximum{};
    qint64 triangles = 0;
    bool textured = false;
    QStringList animations;

    // Throws GLBInspectorError.
    static GLBSummary inspect(QByteArrayView bytes);
    // "Armature|Running|BaseLayer" reads "running", a walk "walking", any
    // other clip of that form the slug of its middle part; other names stay.
    static QString clipName(const QString& name);
    // Lower-case letters and digits, other runs as one "-", none at the ends.
    static QString slug(const QString& text);

    bool operator==(const GLBSummary&) const = default;
};

} // namespace vosk
