/*
 * Asks before a ChatGPT sign-out in a window-modal box and runs the given callback only when the
 * destructive button is pressed.
 */
#include "Accounts/ChatGPTSignOutConfirmation.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace vosk::ChatGPTSignOutConfirmation {

QMessageBox* open(QWidget* parent, std::function<void()> signOut)
{
    const QString title = QCoreApplication::translate("ChatGPTSignOutConfirmation", "Sign out of ChatGPT?");
    auto* box = new QMessageBox(parent);
    // open() does not block, so the box has to free itself on closing; the returned pointer must
    // not be used after that.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setWindowTitle(title);
    box->setIcon(QMessageBox::NoIcon);
    box->setTextFormat(Qt::PlainText);
    // The desktop's message boxes show no title inside: it leads the text.
    box->setText(title);
    box->setInformativeText(QCoreApplication::translate(
        "ChatGPTSignOutConfirmation", "The agent will stop using your ChatGPT plan until you sign in again."));
    QPushButton* confirm =
        box->addButton(QCoreApplication::translate("ChatGPTSignOutConfirmation", "Sign Out"), QMessageBox::DestructiveRole);
    box->addButton(QMessageBox::Cancel);
    // The Enter key lands on Cancel, so a stray key press does not sign anyone out.
    box->setDefaultButton(QMessageBox::Cancel);
    QObject::connect(box, &QMessageBox::buttonClicked, box, [confirm, signOut = std::move(signOut)](QAbstractButton* pressed) {
        // Calling an empty std::function would throw, hence the second test.
        if (pressed == confirm && signOut)
            signOut();
    });
    box->open();
    return box;
}

} // namespace vosk::ChatGPTSignOutConfirmation
