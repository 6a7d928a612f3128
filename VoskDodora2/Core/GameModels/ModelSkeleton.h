#pragma once

#include "Core/GameModels/GLBFile.h"
#include "Core/GameModels/Mat4d.h"
#include "Core/GameModels/Quatd.h"
#include "Foundation/UserFacingError.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace vosk {

// A node's transform in three parts.
struct TRS {
    std::array<double, 3> translation{0, 0, 0};
    Quatd rotation;
    std::array<double, 3> scale{1, 1, 1};

    // The rest transform of a node object; lists of other lengths count as missing.
    static TRS ofNode(const duzudevi::Json& node);
    Mat4d matrix() const;

    bool operator==(const TRS&) const = default;
};

// A rigged character's skeleton, read from its GLB file into plain numbers:
// every node's rest transform, the first skin's joints and bind pose, and
// every clip's tracks.
struct ModelSkeleton {
    class Failure : public duzudevi::UserFacingError {
    public:
        static Failure malformed(const QString& reason);
        static Failure notRigged();

    private:
        using UserFacingError::UserFacingError;
    };

    struct Track {
        std::vector<double> times;
        std::vector<double> values;
        int width = 3;

        // The key before t and the fraction towards the next.
        std::pair<std::size_t, double> segment(double t) const;
        std::array<double, 3> vector(double t) const;
        Quatd rotation(double t) const;
    };

    struct Clip {
        QString name;
        // Node index, then "translation", "rotation" or "scale".
        std::map<qint64, std::map<QString, Track>> tracks;
        std::vector<double> times;
    };

    using Pose = std::map<qint64, TRS>;

    std::vector<TRS> rest;
    QStringList names;
    std::map<qint64, qint64> parent;
    std::vector<qint64> joints;
    QHash<QString, qint64> index;
    std::map<qint64, QString> name;
    // The joints with every ancestor before its descendants.
    std::vector<qint64> order;
    QHash<QString, Mat4d> bind;
    std::vector<Clip> clips;

    // Throws Failure, or the GLBFile::Failure of an accessor it cannot read.
    static ModelSkeleton read(const GLBFile& file);
    // The nodes the clip animates, at time t.
    Pose pose(const Clip& clip, double t) const;
    // The number of the node's ancestors; a loop through parents ends at the repeat.
    int depth(qint64 node) const;
    const Clip* clipNamed(const QString& clipName) const;
    // One world matrix per node: the pose's transform, else the rest one, under
    // the parent's. Iterative, and a loop through parents counts as a root.
    std::vector<Mat4d> worldTransforms(const Pose& pose) const;
};

} // namespace vosk
