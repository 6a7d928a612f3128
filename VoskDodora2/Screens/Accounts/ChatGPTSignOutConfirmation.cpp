/*
 * Opens the sign-out question and returns its box without waiting for the answer, which arrives
 * later through the box's buttonClicked signal.
 */
#include "Screens/Accounts/ChatGPTSignOutConfirmation.h"

#include "Views/Controls/ConfirmationBox.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace vosk::ChatGPTSignOutConfirmation {

QMessageBox* open(QWidget* parent, std::function<void()> signOut)
{
    const ConfirmationBox asked = ConfirmationBox::open(parent,
        QCoreApplication::translate("ChatGPTSignOutConfirmation", "Sign out of ChatGPT?"),
        QCoreApplication::translate(
            "ChatGPTSignOutConfirmation", "The agent will stop using your ChatGPT plan until you sign in again."),
        QCoreApplication::translate("ChatGPTSignOutConfirmation", "Sign Out"));
    // The box is also the connection's context, so the stored callback is released with it.
    // Buttons are compared by pointer, which keeps the test independent of the translated label;
    // an empty signOut is skipped.
    QObject::connect(asked.box, &QMessageBox::buttonClicked, asked.box,
        [confirm = asked.confirmButton, signOut = std::move(signOut)](QAbstractButton* pressed) {
            if (pressed == confirm && signOut)
                signOut();
        });
    return asked.box;
}

} // namespace vosk::ChatGPTSignOutConfirmation
