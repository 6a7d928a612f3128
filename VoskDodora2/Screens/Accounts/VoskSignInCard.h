#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace vosk {

// The card above the composer that says the Tarnwick account sign-in is
// needed: one sentence and a Sign In button, which calls onSignIn (the
// workspace opens the accounts sheet). It draws itself as a rounded glass
// panel and takes the width its place gives it.
class VoskSignInCard final : public QWidget {
    Q_OBJECT

public:
    static constexpr int cornerRadius = 16;
    static constexpr int padding = 14;

    explicit VoskSignInCard(std::function<void()> onSignIn, QWidget* parent = nullptr);

    QLabel* message() const { return m_message; }
    QPushButton* signInButton() const { return m_signIn; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> m_onSignIn;
    QLabel* m_message;
    QPushButton* m_signIn;
};

} // namespace vosk
