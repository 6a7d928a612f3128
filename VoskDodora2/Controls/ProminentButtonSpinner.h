#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace vosk {

// The busy spinner a prominent button shows in place of its label: an
// arc turning once a second, in the enclosing prominent button's label
// colour, or, outside one, in the label colour of the app's flavour.
class ProminentButtonSpinner final : public QWidget {
    Q_OBJECT

public:
    explicit ProminentButtonSpinner(QWidget* parent = nullptr);

    // The colour it draws in now.
    QColor color() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation* m_turning;
};

} // namespace vosk
