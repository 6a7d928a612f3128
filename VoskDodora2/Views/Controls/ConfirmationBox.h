#pragma once

#include <QString>

class QMessageBox;
class QPushButton;
class QWidget;

namespace vosk {

// A window-modal question with Cancel (or the given cancel label) and one
// destructive button. Every text is plain: names and titles inside it show
// literally. The box deletes itself once closed.
struct ConfirmationBox {
    QMessageBox* box = nullptr;
    QPushButton* confirmButton = nullptr;

    static ConfirmationBox open(QWidget* parent, const QString& title, const QString& message,
                                const QString& confirmLabel, const QString& cancelLabel = {});
};

} // namespace vosk
