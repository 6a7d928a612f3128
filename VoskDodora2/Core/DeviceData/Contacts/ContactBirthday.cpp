/*
 * Converts birthdays between vCard BDAY text and date components, trying the form with a year
 * before the one without.
 */
#include "Core/DeviceData/Contacts/ContactBirthday.h"

#include <QRegularExpression>

namespace vosk {

std::optional<ContactBirthday> ContactBirthday::fromVCardValue(const QString& value)
{
    // Each hyphen is optional by itself, so 1990-0521 is read too; 1990-05-21Z is not, because
    // text after the day must begin with T.
    static const QRegularExpression withYear(QStringLiteral("^([0-9]{4})-?([0-9]{2})-?([0-9]{2})(T.*)?$"));
    static const QRegularExpression withoutYear(QStringLiteral("^--([0-9]{2})-?([0-9]{2})$"));
    const QString text = value.trimmed();
    if (const QRegularExpressionMatch match = withYear.match(text); match.hasMatch())
        return ContactBirthday{match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()};
    if (const QRegularExpressionMatch match = withoutYear.match(text); match.hasMatch())
        return ContactBirthday{std::nullopt, match.captured(1).toInt(), match.captured(2).toInt()};
    return std::nullopt;
}

QString ContactBirthday::vcardValue() const
{
    // 21 May without a year becomes --0521, which withoutYear reads back as the same month and
    // day.
    if (!year)
        return QString::asprintf("--%02d%02d", month.value_or(0), day.value_or(0));
    return QString::asprintf("%04d-%02d-%02d", *year, month.value_or(0), day.value_or(0));
}

} // namespace vosk
