#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace vosk {

// A reference document that ships with the app, with optional further files,
// about one subject the agent may have to work on.
struct Skill {
    // The name of the skill's folder: what the listing shows and load_skill takes.
    QString id;
    // The front matter's "name", else the folder name.
    QString name;
    // The front matter's "description", else empty.
    QString description;
    // The skill's folder, standardized.
    QString directory;

    bool operator==(const Skill&) const = default;

    // The skills of one group ("ios", "game", "game3d") of the resources'
    // "Skills" folder, ordered by id; problems leave skills out, never fail.
    static std::vector<Skill> load(const QString& group);
    // The same, read once for each group and resources folder (the app has
    // one; tests name their own) and kept; safe from any thread.
    static const std::vector<Skill>& loadOnce(const QString& group);

    // The "key: value" lines between two "---" lines at the top of a SKILL.md.
    static QMap<QString, QString> parseFrontMatter(const QString& text);

    // One "- id: description" line per skill, joined by line feeds.
    static QString listing(const std::vector<Skill>& skills);

    // The skill's document, or the further file at the relative path; none when
    // the path leaves the skill folder or the file cannot be read as UTF-8.
    static std::optional<QString> readFile(const Skill& skill, const std::optional<QString>& relativePath);

    // Every regular file of the skill below its folder, hidden ones left out,
    // in plain string order with "SKILL.md" first.
    static QStringList files(const Skill& skill);
};

} // namespace vosk
