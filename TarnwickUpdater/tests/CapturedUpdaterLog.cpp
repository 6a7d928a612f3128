#include "CapturedUpdaterLog.h"

#include <QLoggingCategory>

#include <mutex>

namespace tarnwick::updater::testing {
namespace {

std::mutex linesLock;
QStringList capturedLines;

void capture(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (context.category && QByteArray(context.category) == "tarnwick.updater") {
        const std::lock_guard lock(linesLock);
        capturedLines.append(message);
    }
}

} // namespace

CapturedUpdaterLog::CapturedUpdaterLog()
    : m_previous(qInstallMessageHandler(capture))
{
    QLoggingCategory::setFilterRules(QStringLiteral("tarnwick.updater.info=true"));
    const std::lock_guard lock(linesLock);
    capturedLines.clear();
}

CapturedUpdaterLog::~CapturedUpdaterLog()
{
    qInstallMessageHandler(m_previous);
}

QStringList CapturedUpdaterLog::lines() const
{
    const std::lock_guard lock(linesLock);
    return capturedLines;
}

bool CapturedUpdaterLog::contains(const QString& text) const
{
    for (const QString& line : lines())
        if (line.contains(text))
            return true;
    return false;
}

} // namespace tarnwick::updater::testing
