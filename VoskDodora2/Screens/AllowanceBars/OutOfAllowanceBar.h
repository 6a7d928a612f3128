#pragma once

#include "Screens/AllowanceBars/AllowanceBarDrawing.h"

#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>

namespace vosk {

// The bar above a chat's composer that says an allowance is used up: an
// empty bottle, the title and, when the refill time is known, "Refills"
// with it, on a glass capsule. Accessibility reads it as one element whose
// label is the message.
class OutOfAllowanceBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int paddingX = 16;
    static constexpr int spacing = 8;
    // The least room between the title and the refill text, beside the spacing.
    static constexpr int minimumGap = 8;
    static constexpr int minimumBarHeight = 44;
    static constexpr int maximumBarWidth = 680;

    // Where the parts of the bar lie at its present size.
    struct Parts {
        QRectF mark;
        QRectF title;
        // Empty without a refill time.
        QRectF refill;
    };

    OutOfAllowanceBar(QString title, std::optional<QString> refillTime, QString message, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    const std::optional<QString>& refillTime() const { return m_refillTime; }
    const QString& message() const { return m_message; }
    // "Refills <time>", none without a refill time.
    std::optional<QString> refillText() const;
    // The title as drawn at the present width.
    AllowanceBarDrawing::FittedLine shownTitle() const;
    Parts parts() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont textFont() const;

    QString m_title;
    std::optional<QString> m_refillTime;
    QString m_message;
};

} // namespace vosk
