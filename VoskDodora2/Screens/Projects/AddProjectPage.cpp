/*
 * Keeps a page's busy flag and signals only real changes.
 */
#include "Screens/Projects/AddProjectPage.h"

namespace vosk {

void AddProjectPage::setBusy(bool busy)
{
    if (m_isBusy == busy)
        return;
    m_isBusy = busy;
    emit busyChanged(busy);
}

} // namespace vosk
