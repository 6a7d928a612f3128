#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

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
    // A fixed colour in place of the label colour, as on a dark stage;
    // none goes back to the label colour.
    void setColor(std::optional<QColor> color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation* m_turning;
    std::optional<QColor> m_color;
};

} // namespace vosk
