#include "RADurerirEdad/Containers/MappedHostFile.h"

#include "RADurerirEdad/Containers/FileContainerError.h"
#include "RADurerirEdad/Containers/HostFile.h"
#include "RADurerirEdad/Text/CollectionInformation.h"

namespace radureriredad {

MappedHostFile::MappedHostFile(std::map<QString, QString> mappingPaths)
    : m_mappingPaths(std::move(mappingPaths))
{
}

QStringList MappedHostFile::names() const
{
    QStringList names;
    for (const auto& [name, folder] : m_mappingPaths)
        names.append(name);
    return names;
}

void MappedHostFile::removeItem() const { throw FileContainerError::unsupportedOnVirtualRoot(QStringLiteral("removeItem()")); }

QByteArray MappedHostFile::contentsOfFile() const
{
    throw FileContainerError::unsupportedOnVirtualRoot(QStringLiteral("contentsOfFile()"));
}

void MappedHostFile::createDirectory() const
{
    throw FileContainerError::unsupportedOnVirtualRoot(QStringLiteral("createDirectory()"));
}

void MappedHostFile::move(const ContainedFile&) const { throw FileContainerError::movingUnsupportedOnVirtualRoot(); }

void MappedHostFile::populate(const QString&) const
{
    throw FileContainerError::unsupportedOnVirtualRoot(QStringLiteral("populate(withContentsOfHostPath:)"));
}

void MappedHostFile::populateHostPath(const QString&) const
{
    throw FileContainerError::unsupportedOnVirtualRoot(QStringLiteral("populateHostPath(withContents:)"));
}

std::shared_ptr<const ContainedFile> MappedHostFile::file(const QString& relativePath) const
{
    QStringList components = relativePath.split(u'/', Qt::SkipEmptyParts);
    // An absolute path's first component is "/", as the platform splits paths.
    if (relativePath.startsWith(u'/'))
        components.prepend(QStringLiteral("/"));
    if (components.isEmpty() || (components.size() == 1 && (components[0] == u"." || components[0] == u"/")))
        return std::make_shared<MappedHostFile>(m_mappingPaths);
    const auto mapped = m_mappingPaths.find(components.front());
    if (mapped == m_mappingPaths.end())
        throw FileContainerError::invalidRootPath(components.front(), names());
    return HostFile(mapped->second).file(components.mid(1).join(u'/'));
}

QString MappedHostFile::description() const
{
    return QStringLiteral("Root mapping: ") + CollectionInformation::oneLineDescription(names());
}

} // namespace radureriredad
