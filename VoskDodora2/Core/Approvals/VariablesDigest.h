#pragma once

#include <QMap>
#include <QString>

// What a grant keeps of a launch command's variables in place of their
// values: the SHA-256 digest, in lower-case hexadecimal, of each name and
// value in name order, each ended by a NUL (which neither may hold), so
// that no two sets of variables share one text.
namespace vosk::VariablesDigest {

QString of(const QMap<QString, QString>& variables);

} // namespace vosk::VariablesDigest
