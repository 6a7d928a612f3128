#pragma once

#include <QWidget>

#include <optional>

class QLabel;

namespace vosk {

// The red line under an add-project form that says why the last attempt
// failed: a warning triangle beside the message, hidden while there is none.
class FailureLine final : public QWidget {
    Q_OBJECT

public:
    explicit FailureLine(QWidget* parent = nullptr);

    void setMessage(const std::optional<QString>& message);
    // Empty while none is shown.
    QString message() const;
    QLabel* text() const { return m_text; }

private:
    QLabel* m_symbol;
    QLabel* m_text;
};

} // namespace vosk
