#pragma once

#include <QString>

namespace vosk {

// A reference document that ships with the app, about one subject the agent
// may work on; packs offer skills for the repositories they serve.
struct Skill {
    // The skill folder's name: what the listing shows and load_skill takes.
    QString id;
    QString name;
    QString description;
    // The skill's folder.
    QString directory;

    bool operator==(const Skill&) const = default;
};

} // namespace vosk
