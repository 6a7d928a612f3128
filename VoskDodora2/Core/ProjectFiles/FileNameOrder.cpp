/*
 * Configures the collator once at construction, so compare and sortKey follow the same rules.
 */
#include "Core/ProjectFiles/FileNameOrder.h"

#include "Foundation/CollationLocale.h"

namespace vosk {

FileNameOrder::FileNameOrder() : m_collator(duzudevi::collationLocale())
{
    m_collator.setNumericMode(true);
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

} // namespace vosk
