#pragma once

#include <QByteArray>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>

namespace radureriredad {

// One item (file or folder) of a container. Every operation throws
// FileContainerError or a duzudevi::UserFacingError of the file system.
class ContainedFile {
public:
    struct Existence {
        bool exists = false;
        bool isDirectory = false;
    };

    virtual ~ContainedFile() = default;
    virtual void removeItem() const = 0;
    virtual QStringList contentsOfDirectory() const = 0;
    virtual QByteArray contentsOfFile() const = 0;
    virtual void createDirectory() const = 0;
    virtual Existence fileExists() const = 0;
    virtual void move(const ContainedFile& destination) const = 0;
    // Copies a host item into this (not yet existing) item.
    virtual void populate(const QString& hostPath) const = 0;
    // Copies this item to the host path; an item already there is replaced
    // only once the copy is complete.
    virtual void populateHostPath(const QString& hostPath) const = 0;
    // The item at a path below this one; a path that would lead out of the
    // container throws pathOutsideContainer.
    virtual std::shared_ptr<const ContainedFile> file(const QString& relativePath) const = 0;
    virtual std::optional<QString> pathOnHostFileSystem() const = 0;
    virtual std::optional<std::map<QString, QString>> pathMapping() const = 0;
    virtual QString description() const = 0;
};

} // namespace radureriredad
