#include "RADurerirEdad/CrashLogs/CrashLogError.h"

namespace radureriredad {

CrashLogError CrashLogError::fileDoesNotExist(const QString& path)
{
    return CrashLogError(QStringLiteral("File does not exist at given crash path: ") + path, QStringLiteral("file_does_not_exist"));
}

CrashLogError CrashLogError::fileNotReadable(const QString& path)
{
    return CrashLogError(QStringLiteral("Crash file at ") + path + QStringLiteral(" is not readable"), QStringLiteral("file_not_readable"));
}

CrashLogError CrashLogError::dataReadFailed(const QString& path)
{
    return CrashLogError(QStringLiteral("Could not read data from ") + path, QStringLiteral("data_read_failed"));
}

CrashLogError CrashLogError::fileEmpty(const QString& path)
{
    return CrashLogError(QStringLiteral("Crash file at ") + path + QStringLiteral(" is empty"), QStringLiteral("file_empty"));
}

CrashLogError CrashLogError::stringExtractionFailed(const QString& path)
{
    return CrashLogError(QStringLiteral("Could not extract string from ") + path, QStringLiteral("string_extraction_failed"));
}

CrashLogError CrashLogError::readFailed(const QString& path)
{
    return CrashLogError(QStringLiteral("Failed to read crash log at path ") + path, QStringLiteral("read_failed"));
}

CrashLogError CrashLogError::parseFailed(const QString& underlying)
{
    return CrashLogError(QStringLiteral("Could not parse crash string ") + underlying, QStringLiteral("parse_failed"));
}

CrashLogError CrashLogError::missingField(const QString& field)
{
    return CrashLogError(QStringLiteral("Missing ") + field + QStringLiteral(" in crash log"), QStringLiteral("missing_field"));
}

CrashLogError CrashLogError::invalidName(const QString& name)
{
    return CrashLogError(QStringLiteral("The crash log name '") + name + QStringLiteral("' is not a single file name"),
                         QStringLiteral("invalid_crash_log_name"));
}

} // namespace radureriredad
