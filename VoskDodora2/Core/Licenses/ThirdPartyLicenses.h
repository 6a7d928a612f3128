#pragma once

#include "Core/Licenses/ThirdPartyLicense.h"

#include <QByteArray>
#include <QList>

namespace vosk {

// The rows of the licence list: the components this build links or ships, as
// the build listed them beside its libraries, in alphabetical order of their
// names ignoring case. Read once, on first use, and kept for the process.
const QList<ThirdPartyLicense>& thirdPartyLicenses();

// The rows of a list the build wrote (an array of objects with "name",
// "license" and "resource"), sorted; entries without a name or resource are
// left out.
QList<ThirdPartyLicense> thirdPartyLicensesFromJson(const QByteArray& json);

} // namespace vosk
