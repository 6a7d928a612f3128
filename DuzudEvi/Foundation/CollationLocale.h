#pragma once

#include <QLocale>

namespace duzudevi {

// The locale in which names are sorted for the person: their own, or
// English in the C locale (a session started without a language), whose
// collator ignores case rules and numeric order.
QLocale collationLocale();

} // namespace duzudevi
