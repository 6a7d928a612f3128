#pragma once

#include "TemporaryFolder.h"

#include <QByteArray>

// A project file as JSON, read twice: by python3's openstep_plist, and by
// our reader. The two must agree for every file we write.
namespace vosk::PbxReadings {

QByteArray independent(const testsupport::TemporaryFolder& folder, const QByteArray& text);
QByteArray ours(const QByteArray& text);

} // namespace vosk::PbxReadings
