/*
 * Turns the JSON list among the licence resources into sorted rows. The parser works on bytes
 * alone, while the accessor reads the resource once and hands out the same list from then on.
 */
#include "Core/Licenses/ThirdPartyLicenses.h"

#include "Core/Licenses/LicenseText.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace vosk {

namespace {

const QString licenseListFile = QStringLiteral("licenses.json");

} // namespace

QList<ThirdPartyLicense> thirdPartyLicensesFromJson(const QByteArray& json)
{
    QList<ThirdPartyLicense> licenses;
    // Text that is no JSON array gives an empty array here, and so an empty list.
    for (const QJsonValue& entry : QJsonDocument::fromJson(json).array()) {
        const QJsonObject row = entry.toObject();
        ThirdPartyLicense license{row.value(u"name").toString(), row.value(u"license").toString(),
            row.value(u"resource").toString(), QStringLiteral("txt"), std::nullopt};
        // A missing or non-string field reads as an empty string; an empty licence name is let
        // through.
        if (!license.name.isEmpty() && !license.resource.isEmpty())
            licenses.append(std::move(license));
    }
    // Names equal but for case keep the order they had in the JSON.
    std::stable_sort(
        licenses.begin(), licenses.end(), [](const ThirdPartyLicense& left, const ThirdPartyLicense& right) {
            return left.name.compare(right.name, Qt::CaseInsensitive) < 0;
        });
    return licenses;
}

const QList<ThirdPartyLicense>& thirdPartyLicenses()
{
    // Initialised on the first call, also when threads race for it; if the file does not open, the
    // empty list is what stays.
    static const QList<ThirdPartyLicense> licenses = [] {
        QFile list(QString(licenseTextsRoot) + u'/' + licenseListFile);
        return list.open(QIODevice::ReadOnly) ? thirdPartyLicensesFromJson(list.readAll()) : QList<ThirdPartyLicense>();
    }();
    return licenses;
}

} // namespace vosk
