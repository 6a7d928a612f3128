#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace duzudevi {

// The immediate entries of one folder, each with its own type: a symbolic
// link is a link, whatever it points to. Read once, in the order the file
// system gives them.
class FolderEntries {
public:
    enum class Type { regularFile, directory, other };

    struct Entry {
        QString name;
        QString path;
        Type type = Type::other;

        bool isHidden() const { return name.startsWith(u'.'); }
    };

    // Entries whose type cannot be read are left out; a folder that cannot
    // be listed has no entries and an error.
    static FolderEntries read(const QString& folder);

    const std::vector<Entry>& entries() const { return m_entries; }
    // The system's description of why the folder could not be listed.
    const std::optional<QString>& error() const { return m_error; }

private:
    std::vector<Entry> m_entries;
    std::optional<QString> m_error;
};

} // namespace duzudevi
