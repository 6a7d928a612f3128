#include "Core/ToolCalls/ToolLineUpdates.h"

#include <QCoreApplication>
#include <QThread>

namespace vosk {

ToolLineUpdates& ToolLineUpdates::shared()
{
    static ToolLineUpdates updates;
    return updates;
}

void ToolLineUpdates::post(const QString& threadID, const QString& invocationID, const QString& text)
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    emit lineChanged(threadID, invocationID, text);
}

} // namespace vosk
