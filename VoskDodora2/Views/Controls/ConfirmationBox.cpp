#include "Views/Controls/ConfirmationBox.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace vosk {

ConfirmationBox ConfirmationBox::open(QWidget* parent, const QString& title, const QString& message,
                                      const QString& confirmLabel, const QString& cancelLabel)
{
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setWindowTitle(title);
    box->setIcon(QMessageBox::NoIcon);
    box->setTextFormat(Qt::PlainText);
    // The desktop's message boxes show no title inside: it leads the text.
    box->setText(title);
    box->setInformativeText(message);
    // The informative label guesses its format; a name that looks like
    // markup must still show as typed.
    if (auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    QPushButton* confirm = box->addButton(confirmLabel, QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(QMessageBox::Cancel);
    if (!cancelLabel.isEmpty())
        cancel->setText(cancelLabel);
    box->setDefaultButton(QMessageBox::Cancel);
    box->open();
    return {box, confirm};
}

} // namespace vosk
