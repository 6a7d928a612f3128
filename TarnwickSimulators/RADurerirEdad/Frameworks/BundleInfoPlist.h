#pragma once

#include <QString>

#include <optional>

namespace radureriredad {

// The Info.plist of a bundle: a framework keeps it in Resources, a flat
// bundle beside its code. None when neither file exists.
std::optional<QString> bundleInfoPlistPath(const QString& bundlePath);

// A text entry of a bundle's Info.plist; none when the file, the key or a text value is missing.
std::optional<QString> bundleInfoText(const QString& bundlePath, const QString& key);

} // namespace radureriredad
