#pragma once

#include <QWidget>

#include <optional>

namespace vosk {

// The context page's ring: a faint circle with an arc from the top,
// clockwise, to the context's used share, and the percentage inside ("—"
// while the context is not measured). Red above 0.9.
class ContextGauge final : public QWidget {
    Q_OBJECT

public:
    static constexpr int side = 84;
    static constexpr double lineWidth = 8;

    explicit ContextGauge(std::optional<double> share, QWidget* parent = nullptr);

    double share() const { return m_share.value_or(0); }
    // "42%" or "—".
    QString centreText() const;
    QColor arcColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<double> m_share;
};

} // namespace vosk
