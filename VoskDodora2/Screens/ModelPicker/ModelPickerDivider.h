#pragma once

#include <QWidget>

namespace vosk {

// A hairline between rows, inset at its leading edge.
class ModelPickerDivider final : public QWidget {
    Q_OBJECT

public:
    explicit ModelPickerDivider(int leadingInset, QWidget* parent = nullptr);

    int leadingInset() const { return m_leadingInset; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_leadingInset;
};

} // namespace vosk
