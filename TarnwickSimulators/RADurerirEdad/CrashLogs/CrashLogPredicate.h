#pragma once

#include "RADurerirEdad/CrashLogs/CrashLogInfo.h"

#include <functional>

namespace radureriredad {

// A named test over a crash log; the test may run on any thread.
struct CrashLogPredicate {
    QString description;
    std::function<bool(const CrashLogInfo&)> test;

    bool matches(const CrashLogInfo& info) const { return test(info); }

    static CrashLogPredicate all();
    static CrashLogPredicate none();
    static CrashLogPredicate processIdentifier(qint32 pid);
    static CrashLogPredicate newer(const QDateTime& than);
    static CrashLogPredicate older(const QDateTime& than);
    static CrashLogPredicate identifier(const QString& identifier);
    // The report's file name, never the process's.
    static CrashLogPredicate name(const QString& name);
    // The executable's path holds the UDID, or the process ran in that device's coalition.
    static CrashLogPredicate simulatorUDID(const QString& udid);
    static CrashLogPredicate executablePathContains(const QString& text);
    static CrashLogPredicate allOf(const std::vector<CrashLogPredicate>& predicates);
};

CrashLogPredicate operator!(const CrashLogPredicate& predicate);
CrashLogPredicate operator&&(const CrashLogPredicate& first, const CrashLogPredicate& second);

} // namespace radureriredad
