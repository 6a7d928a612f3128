#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace vosk {

// One component the application links or ships, with the name of its licence
// and where its licence text lies among the application's resources.
struct ThirdPartyLicense {
    // The row's title and the page's title; also the row's identity.
    QString name;
    // The licence's name, shown under the title.
    QString license;
    // The text's file name without its extension.
    QString resource;
    QString fileExtension;
    // The folder of the file below the licence texts' root; none for the root itself.
    std::optional<QString> subdirectory;

    friend bool operator==(const ThirdPartyLicense&, const ThirdPartyLicense&) = default;
};

inline size_t qHash(const ThirdPartyLicense& license, size_t seed = 0)
{
    return qHashMulti(seed, license.name, license.license, license.resource, license.fileExtension,
        license.subdirectory.has_value(), license.subdirectory.value_or(QString()));
}

} // namespace vosk
