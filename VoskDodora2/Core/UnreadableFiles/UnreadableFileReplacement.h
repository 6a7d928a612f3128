#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace vosk {

// Makes way for a new file where a store's file lies: a file that exists but
// cannot be read, or whose bytes do not decode, is set aside first (see
// setAsideUnreadableFile) and logged under the store's action, so a fresh
// write never destroys what the person had. True when the new file may be
// written: nothing was there, what was there decodes, or it was set aside.
bool makeWayForNewFile(const QString& path, const std::function<bool(const QByteArray&)>& decodes,
                       const QString& action);

} // namespace vosk
