#pragma once

#include "Screens/ModelPicker/ModelPickerRow.h"
#include "Screens/ModelPicker/ModelPickerRowButton.h"

namespace vosk {

// A text row of a picker page that does something (a sign-in, "Manage",
// "Sign Out"); the whole width takes clicks.
class ModelPickerActionRow final : public ModelPickerRowButton {
    Q_OBJECT

public:
    static constexpr int minimumRowHeight = 38;

    explicit ModelPickerActionRow(ModelPickerRow row, QWidget* parent = nullptr);

    const ModelPickerRow& row() const { return m_row; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ModelPickerRow m_row;
};

} // namespace vosk
