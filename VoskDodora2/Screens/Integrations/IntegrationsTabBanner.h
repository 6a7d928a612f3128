#pragma once

#include "Screens/Integrations/IntegrationsTabState.h"

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace vosk {

// The tab's banner over its sections: the integrations file could not be
// read (with "Try Again"), or it was set aside (with a Close button).
class IntegrationsTabBanner final : public QWidget {
    Q_OBJECT

public:
    IntegrationsTabBanner(IntegrationsTabState::Banner banner, QWidget* parent = nullptr);

    IntegrationsTabState::Banner banner() const { return m_banner; }
    void setMessage(const QString& message);
    QLabel* messageLabel() const { return m_message; }
    QAbstractButton* button() const { return m_button; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    IntegrationsTabState::Banner m_banner;
    QLabel* m_message;
    QAbstractButton* m_button;
};

} // namespace vosk
