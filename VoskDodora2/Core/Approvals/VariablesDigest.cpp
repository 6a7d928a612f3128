/*
 * Hashes variables in the map's name order, whatever order they were inserted in.
 */
#include "Core/Approvals/VariablesDigest.h"

#include <QCryptographicHash>

namespace vosk::VariablesDigest {

QString of(const QMap<QString, QString>& variables)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (auto variable = variables.cbegin(); variable != variables.cend(); ++variable) {
        // Without the NULs, AB=C and A=BC would both hash as "ABC".
        hash.addData(variable.key().toUtf8() + '\0');
        hash.addData(variable.value().toUtf8() + '\0');
    }
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace vosk::VariablesDigest
