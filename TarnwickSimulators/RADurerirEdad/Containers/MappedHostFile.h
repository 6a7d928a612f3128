#pragma once

#include "RADurerirEdad/Containers/ContainedFile.h"

namespace radureriredad {

// The virtual root of a container whose top level is names, each mapped to
// a host folder (the data containers of the installed apps, by identifier).
class MappedHostFile final : public ContainedFile {
public:
    explicit MappedHostFile(std::map<QString, QString> mappingPaths);

    void removeItem() const override;
    QStringList contentsOfDirectory() const override { return names(); }
    QByteArray contentsOfFile() const override;
    void createDirectory() const override;
    Existence fileExists() const override { return {}; }
    void move(const ContainedFile& destination) const override;
    void populate(const QString& hostPath) const override;
    void populateHostPath(const QString& hostPath) const override;
    // "name/rest" is "rest" beneath the folder of "name".
    std::shared_ptr<const ContainedFile> file(const QString& relativePath) const override;
    std::optional<QString> pathOnHostFileSystem() const override { return std::nullopt; }
    std::optional<std::map<QString, QString>> pathMapping() const override { return m_mappingPaths; }
    QString description() const override;

private:
    QStringList names() const;

    std::map<QString, QString> m_mappingPaths;
};

} // namespace radureriredad
