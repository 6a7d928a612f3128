/*
 * Builds the warning box for a project that could not be added, opens it without waiting and
 * returns it.
 */
#include "Screens/Projects/AddProjectAlert.h"

#include <QMessageBox>

namespace vosk {

QMessageBox* showAddProjectAlert(QWidget* parent, const QString& message)
{
    // Without a parent the box belongs to no window.
    auto* alert = new QMessageBox(QMessageBox::Warning, QObject::tr("Could Not Add Project"), message,
        QMessageBox::NoButton, parent ? parent->window() : nullptr);
    alert->setObjectName(QStringLiteral("addProjectAlert"));
    alert->setTextFormat(Qt::PlainText);
    alert->addButton(QObject::tr("OK"), QMessageBox::RejectRole);
    alert->setWindowModality(Qt::WindowModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
    // Valid only until the box closes.
    return alert;
}

} // namespace vosk
