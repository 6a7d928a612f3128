#pragma once

#include <QWidget>

#include <functional>

namespace vosk {

class ProminentButton;

// The Continue button under the chat's last open question card, at the
// trailing edge: it sends the pending answers, and is enabled only while
// some open card has an answer that is not blank.
class FormContinueButton final : public QWidget {
    Q_OBJECT

public:
    FormContinueButton(bool hasResponses, std::function<void()> onContinue, QWidget* parent = nullptr);

    bool hasResponses() const;
    void setHasResponses(bool hasResponses);

    ProminentButton* button() const { return m_button; }

private:
    ProminentButton* m_button;
    std::function<void()> m_onContinue;
};

} // namespace vosk
