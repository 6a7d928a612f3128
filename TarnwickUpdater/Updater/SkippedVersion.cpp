#include "Updater/SkippedVersion.h"

#include "Foundation/UpdaterLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace tarnwick::updater {
namespace {

const QString skippedVersionKey = QStringLiteral("skippedVersion");

} // namespace

SkippedVersion::SkippedVersion(QString filePath)
    : m_filePath(std::move(filePath))
{
}

QString SkippedVersion::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tarnwick/Updater.json");
}

QString SkippedVersion::read() const
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonValue version = QJsonDocument::fromJson(file.readAll()).object().value(skippedVersionKey);
    return version.isString() ? version.toString() : QString();
}

void SkippedVersion::write(const QString& version) const
{
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSaveFile file(m_filePath);
    const QByteArray json = QJsonDocument(QJsonObject{{skippedVersionKey, version}}).toJson(QJsonDocument::Compact);
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit())
        logWarning(QStringLiteral("updaterSkip"), m_filePath + QStringLiteral(" could not be written"));
}

} // namespace tarnwick::updater
