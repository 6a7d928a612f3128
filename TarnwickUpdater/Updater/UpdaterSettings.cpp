#include "Updater/UpdaterSettings.h"

namespace tarnwick::updater {

QList<QByteArray> publicKeysFromText(const QString& text)
{
    constexpr qsizetype ed25519KeySize = 32;
    QList<QByteArray> keys;
    for (const QString& entry : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto decoded = QByteArray::fromBase64Encoding(entry.trimmed().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (decoded && decoded.decoded.size() == ed25519KeySize)
            keys.append(decoded.decoded);
    }
    return keys;
}

} // namespace tarnwick::updater
