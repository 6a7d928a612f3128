#pragma once

#include <QAbstractButton>
#include <QTextDocument>

namespace vosk {

// The footnote beside the model button when the chat's ChatGPT sign-in
// lapsed: "(OpenAI auth expired. Sign in)", with "Sign in" underlined in
// the text colour and the rest subdued, in the footnote font, wrapping
// onto at most two lines and at least 44 high. The whole of it is the
// button.
class ExpiredSignInFootnote final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int minimumHeight = 44;
    static constexpr int maximumLines = 2;

    explicit ExpiredSignInFootnote(QWidget* parent = nullptr);

    // The text as written, without its styling.
    QString plainText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void build();
    // The document laid out at that width, no more than two lines high.
    double textHeight(int width) const;

    mutable QTextDocument m_document;
};

} // namespace vosk
