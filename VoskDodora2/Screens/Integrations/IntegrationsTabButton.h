#pragma once

#include <QAbstractButton>

class QHBoxLayout;

namespace vosk {

// A row of the Integrations tab that is a button: the tab's row frame,
// pressed anywhere inside it; its content lies in rowLayout and lets the
// clicks through.
class IntegrationsTabButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit IntegrationsTabButton(QWidget* parent = nullptr);

    QHBoxLayout* rowLayout() const { return m_layout; }
    // Adds a child that takes no clicks of its own.
    void addContent(QWidget* content, int stretch = 0);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_layout;
};

} // namespace vosk
