#pragma once

#include "Json/Json.h"
#include "Json/JsonReader.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What the journal of one FileSetChange holds besides its step: every name
// the change will give or take, chosen before anything is written, so that
// the launch after a kill acts on exactly those names and guesses none.
// Paths are relative to their part's boundary.
namespace vosk::FileSetChangeRecord {

struct Put {
    QString path;
    // The new bytes' name until they are switched in.
    QString temporary;
    // Where the file it replaces is kept until the change ends.
    QString aside;
    // Whether a file was at the path when the change began.
    bool existed = false;

    static Put fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;
};

struct Removal {
    QString path;
    QString aside;

    static Removal fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;
};

struct Part {
    // Absolute, its parent's links resolved once when the change began.
    QString boundary;
    // The folders the change makes, outermost first.
    QStringList newFolders;
    std::vector<Removal> removals;
    std::vector<Put> puts;

    static Part fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;
};

struct FollowUp {
    QString name;
    // Null when it takes none.
    duzudevi::Json data;
    // A repository the follow-up changes with git: git's locks a killed
    // follow-up left there go before it runs again.
    std::optional<QString> gitRepository;

    static FollowUp fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;
};

struct Change {
    std::vector<Part> parts;
    std::optional<FollowUp> followUp;

    static Change fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;
};

} // namespace vosk::FileSetChangeRecord
