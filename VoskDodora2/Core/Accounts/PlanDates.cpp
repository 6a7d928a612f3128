/*
 * Reads the end of a plan's period and writes dates in the order the person's locale uses.
 * formattedDate chooses a skeleton with or without the year, and formatted has ICU turn it into a
 * pattern. When ICU fails, Qt's long date format stands in.
 */
#include "Core/Accounts/PlanDates.h"

#include "Foundation/InternetDateTime.h"

#include <QLocale>
#include <QRegularExpression>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <memory>

namespace vosk::PlanDates {

namespace {

// The locale's own pattern for the skeleton ("MMMMd": full month and day),
// so that order and punctuation follow the person's language.
QString formatted(const QDateTime& date, const char* skeleton)
{
    const icu::Locale locale(QLocale().name().toUtf8().constData());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        return QLocale().toString(date.toLocalTime().date(), QLocale::LongFormat);
    // ICU calls do nothing once the status holds a failure, so the one check after the formatter
    // covers both steps.
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
    icu::SimpleDateFormat format(pattern, locale, status);
    if (U_FAILURE(status))
        return QLocale().toString(date.toLocalTime().date(), QLocale::LongFormat);
    icu::UnicodeString text;
    format.format(UDate(date.toMSecsSinceEpoch()), text);
    // Both libraries hold UTF-16, so the buffer is copied without conversion.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace

std::optional<QDateTime> periodEnd(const Subscription& subscription)
{
    if (!subscription.currentPeriodEnd)
        return std::nullopt;
    // For example, 2025-03-05T14:02:11.123Z becomes 2025-03-05T14:02:11Z.
    static const QRegularExpression fractionalSeconds(QStringLiteral("\\.\\d+"));
    QString text = *subscription.currentPeriodEnd;
    text.remove(fractionalSeconds);
    return duzudevi::parseInternetDateTime(text);
}

QString formattedDate(const QDateTime& date)
{
    // Years are compared in local time: a date of 31 December 23:30 UTC already belongs to the
    // next year one hour further east.
    const bool thisYear = date.toLocalTime().date().year() == QDate::currentDate().year();
    return formatted(date, thisYear ? "MMMMd" : "yMMMMd");
}

} // namespace vosk::PlanDates
