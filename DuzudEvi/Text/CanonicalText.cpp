/*
 * Normalizes text to NFC through ICU and builds both equality and the sort key on that one form;
 * when ICU reports a failure, the text is used as it was given.
 */
#include "Text/CanonicalText.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace duzudevi::CanonicalText {

QString composed(QStringView text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* composition = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return text.toString();
    // This constructor borrows the caller's units without copying; false says that no terminating
    // null is promised.
    const icu::UnicodeString source(false, reinterpret_cast<const char16_t*>(text.utf16()), static_cast<int32_t>(text.size()));
    const icu::UnicodeString result = composition->normalize(source, status);
    if (U_FAILURE(status))
        return text.toString();
    return QString(reinterpret_cast<const QChar*>(result.getBuffer()), result.length());
}

bool equivalent(QStringView left, QStringView right)
{
    return left == right || composed(left) == composed(right);
}

QByteArray orderKey(QStringView text)
{
    return composed(text).toUtf8();
}

} // namespace duzudevi::CanonicalText
