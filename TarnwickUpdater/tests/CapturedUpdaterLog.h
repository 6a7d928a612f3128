#pragma once

#include <QStringList>
#include <QtGlobal>

namespace tarnwick::updater::testing {

// Collects the lines of the "tarnwick.updater" log while it lives.
class CapturedUpdaterLog {
public:
    CapturedUpdaterLog();
    ~CapturedUpdaterLog();
    CapturedUpdaterLog(const CapturedUpdaterLog&) = delete;
    CapturedUpdaterLog& operator=(const CapturedUpdaterLog&) = delete;

    QStringList lines() const;
    bool contains(const QString& text) const;

private:
    QtMessageHandler m_previous;
};

} // namespace tarnwick::updater::testing
