#pragma once

#include "Integrations/DeviceIntegrationKind.h"

#include <QDialog>
#include <QString>

class QPushButton;

namespace vosk {

// The question whether Tarnwick may use one kind of this computer's data,
// asked once per kind. Allow accepts the dialog; Don't Allow, Escape and
// closing it reject it.
class DeviceConsentDialog final : public QDialog {
    Q_OBJECT

public:
    struct Question {
        QString title;
        QString message;
    };

    // What the dialog asks for the kind.
    static Question questionFor(duzudevi::DeviceIntegrationKind kind);

    explicit DeviceConsentDialog(duzudevi::DeviceIntegrationKind kind, QWidget* parent = nullptr);

    QPushButton* allowButton() const { return m_allow; }
    QPushButton* refuseButton() const { return m_refuse; }

private:
    QPushButton* m_allow = nullptr;
    QPushButton* m_refuse = nullptr;
};

} // namespace vosk
