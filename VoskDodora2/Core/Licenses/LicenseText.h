#pragma once

#include "Core/Licenses/ThirdPartyLicense.h"

#include <QString>

namespace vosk {

// Where the application's licence texts lie: compiled-in resources.
inline constexpr QLatin1StringView licenseTextsRoot{":/licenses"};

// The text shown when a licence's file is missing or is no UTF-8 text.
QString unloadableLicenseText();

// The licence's text from its file below the root (in its folder when it has
// one); the unloadable text when the file is missing or not UTF-8.
QString licenseText(const ThirdPartyLicense& license, const QString& root = licenseTextsRoot);

} // namespace vosk
