/*
 * Builds a message box and keeps both its main and its informative text plain.
 */
#include "Views/Controls/PlainMessageBox.h"

#include <QLabel>
#include <QMessageBox>

namespace vosk {

QMessageBox* makePlainMessageBox(QWidget* parent, const QString& title, const QString& message)
{
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setWindowTitle(title);
    box->setIcon(QMessageBox::NoIcon);
    box->setTextFormat(Qt::PlainText);
    box->setText(title);
    setPlainInformativeText(box, message);
    return box;
}

void setPlainInformativeText(QMessageBox* box, const QString& text)
{
    // Set before the lookup below: the box creates that label only once it gets a text that is not
    // empty, so an earlier search could find nothing.
    box->setInformativeText(text);
    // The informative label guesses its format on each text.
    if (auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
}

} // namespace vosk
