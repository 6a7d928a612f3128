#pragma once

#include <QWidget>

namespace vosk {

// The chevron at the trailing end of a row that opens a page: "chevron.right"
// at the footnote size in the tertiary colour, hidden from accessibility.
class IntegrationRowChevron final : public QWidget {
    Q_OBJECT

public:
    static inline const QString symbolName = QStringLiteral("chevron.right");

    explicit IntegrationRowChevron(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vosk
