#pragma once

#include <QString>

namespace tarnwick::updater::VersionOrder {

// Whether the text is dotted whole numbers ("2.10.1").
bool isValid(const QString& version);
// Whether candidate comes after current, number by number ("2.10" after "2.9",
// "2.1.0" equal to "2.1"); false when either is not valid.
bool isNewer(const QString& candidate, const QString& current);

} // namespace tarnwick::updater::VersionOrder
