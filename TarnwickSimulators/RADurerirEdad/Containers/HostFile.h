#pragma once

#include "RADurerirEdad/Containers/ContainedFile.h"

namespace radureriredad {

// An item of a host folder. It remembers the container's root folder, so
// every path below it stays beneath that root: lexically ("..", absolute
// paths) and through links (resolved with RESOLVE_BENEATH).
class HostFile final : public ContainedFile {
public:
    // The root itself.
    explicit HostFile(QString root);
    HostFile(QString root, QString relative);

    const QString& path() const { return m_path; }

    void removeItem() const override;
    QStringList contentsOfDirectory() const override;
    QByteArray contentsOfFile() const override;
    void createDirectory() const override;
    Existence fileExists() const override;
    void move(const ContainedFile& destination) const override;
    void populate(const QString& hostPath) const override;
    void populateHostPath(const QString& hostPath) const override;
    std::shared_ptr<const ContainedFile> file(const QString& relativePath) const override;
    std::optional<QString> pathOnHostFileSystem() const override { return m_path; }
    std::optional<std::map<QString, QString>> pathMapping() const override { return std::nullopt; }
    QString description() const override { return QStringLiteral("Host File ") + m_path; }

private:
    // Links inside the container may lead anywhere in it, never out of it.
    void checkBeneathRoot() const;

    QString m_root;
    QString m_relative;
    QString m_path;
};

// "a/b/../c" as components; none when ".." climbs above the start.
std::optional<QStringList> normalizedComponents(const QString& relativePath);

} // namespace radureriredad
