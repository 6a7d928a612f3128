/*
 * Puts the given reason in a plain message box over the page; open() returns at once, so the
 * caller does not wait for the answer.
 */
#include "Screens/Integrations/IntegrationRemovalRefusal.h"

#include "Views/Controls/PlainMessageBox.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace vosk {

void showRemovalRefusal(QWidget* over, const QString& reason)
{
    QMessageBox* box = makePlainMessageBox(
        over, QCoreApplication::translate("IntegrationRemoval", "The Integration Was Not Removed"), reason);
    box->open();
}

} // namespace vosk
