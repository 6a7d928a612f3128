/*
 * Builds a dialog with one message and a Cancel button, and passes its rejection on as gaveUp. It
 * does not watch the sign-in itself, so whoever shows the window has to close it when the sign-in
 * ends.
 */
#include "Screens/SignIn/SignInWaitingWindow.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vosk {

namespace {

// A page at example.com reads "The sign-in page of example.com is open in your web browser"; a URL
// without a host drops the "of" part.
QString waitingText(const QUrl& page)
{
    const QString host = page.host();
    const QString where = host.isEmpty() ? QStringLiteral("The sign-in page")
                                         : QStringLiteral("The sign-in page of %1").arg(host);
    return where + QStringLiteral(" is open in your web browser. Finish signing in there; this window closes by itself.");
}

} // namespace

SignInWaitingWindow::SignInWaitingWindow(const QUrl& page, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Sign In"));
    auto* message = new QLabel(this);
    // The host comes from outside: never read as rich text.
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setText(waitingText(page));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    m_cancelButton = buttons->button(QDialogButtonBox::Cancel);
    // The button box only emits a signal, so without this connection Cancel would leave the dialog
    // open.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Cancel, Escape and the window's close button all reject the dialog.
    connect(this, &QDialog::rejected, this, &SignInWaitingWindow::gaveUp);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message);
    layout->addWidget(buttons);
}

} // namespace vosk
