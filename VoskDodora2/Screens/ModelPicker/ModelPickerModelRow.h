#pragma once

#include "Screens/ModelPicker/ModelPickerRow.h"
#include "Screens/ModelPicker/ModelPickerRowButton.h"

namespace vosk {

// A model of a picker page: its mark, its name and a checkmark on the chat's
// model. A row of a spent tier is dimmed and cannot be chosen.
class ModelPickerModelRow final : public ModelPickerRowButton {
    Q_OBJECT

public:
    static constexpr int minimumRowHeight = 38;
    // The mark's column and the space after it.
    static constexpr int markColumnWidth = 22;
    static constexpr int markSpacing = 10;

    explicit ModelPickerModelRow(ModelPickerRow row, QWidget* parent = nullptr);

    const ModelPickerRow& row() const { return m_row; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ModelPickerRow m_row;
};

} // namespace vosk
