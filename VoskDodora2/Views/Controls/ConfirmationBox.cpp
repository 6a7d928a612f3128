/*
 * Builds a message box, adds its two buttons and opens it without waiting for an answer, so the
 * caller learns the choice from the returned pointers.
 */
#include "Views/Controls/ConfirmationBox.h"

#include "Views/Controls/PlainMessageBox.h"

#include <QMessageBox>
#include <QPushButton>

namespace vosk {

ConfirmationBox ConfirmationBox::open(QWidget* parent, const QString& title, const QString& message,
                                      const QString& confirmLabel, const QString& cancelLabel)
{
    QMessageBox* box = makePlainMessageBox(parent, title, message);
    QPushButton* confirm = box->addButton(confirmLabel, QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(QMessageBox::Cancel);
    if (!cancelLabel.isEmpty())
        cancel->setText(cancelLabel);
    // Cancel has to be added before it can be made the default.
    box->setDefaultButton(QMessageBox::Cancel);
    box->open();
    return {box, confirm};
}

} // namespace vosk
