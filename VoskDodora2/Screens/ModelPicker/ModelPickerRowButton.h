#pragma once

#include <QAbstractButton>

class QPainter;

namespace vosk {

// A row of the model picker that takes clicks across its whole width and is
// reached with Tab. It narrows to any width at its own height, fades a
// little while pressed, and shows the keyboard focus as a wash of the tint.
class ModelPickerRowButton : public QAbstractButton {
    Q_OBJECT

public:
    QSize minimumSizeHint() const override;

protected:
    explicit ModelPickerRowButton(QWidget* parent);

    // Begins the row's painting: its opacity (dimmed when it cannot be
    // chosen) and, under it all, the keyboard focus.
    void paintRowBackground(QPainter& painter, bool dimmed) const;
};

} // namespace vosk
