#pragma once

#include "Screens/ModelPicker/ModelPickerRow.h"

#include <QWidget>

namespace vosk {

// The header of an allowance tier's models, with the time a spent tier
// refills at its trailing edge.
class ModelPickerTierHeader final : public QWidget {
    Q_OBJECT

public:
    static constexpr int topPadding = 10;
    static constexpr int bottomPadding = 6;

    explicit ModelPickerTierHeader(ModelPickerRow row, QWidget* parent = nullptr);

    const ModelPickerRow& row() const { return m_row; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ModelPickerRow m_row;
};

} // namespace vosk
