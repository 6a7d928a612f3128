#pragma once

#include "Screens/AllowanceBars/AllowanceBarDrawing.h"
#include "Core/Accounts/ModelLimitSwitch.h"

#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace vosk {

class BorderedCapsuleButton;

// The bar above a chat's composer that says the chat was moved to another
// model because its tier is spent: an empty bottle, "Switched to" the new
// model over the headline, and OK, on a glass capsule. Accessibility reads
// the two lines as one element and OK as its own.
class ModelSwitchedBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int paddingLeading = 16;
    static constexpr int paddingTrailing = 10;
    static constexpr int paddingY = 8;
    static constexpr int spacing = 10;
    // The least room between the texts and OK, beside the spacing.
    static constexpr int minimumGap = 8;
    static constexpr int lineSpacing = 1;
    static constexpr int minimumBarHeight = 52;
    static constexpr int maximumBarWidth = 680;

    struct Parts {
        QRectF mark;
        QRectF switchedLine;
        QRectF headline;
        QRect button;
    };

    ModelSwitchedBar(ModelLimitSwitch::Notice notice, std::optional<QString> refillTime, std::function<void()> onOK,
                     QWidget* parent = nullptr);

    // The tier's name and " models are used up", then " until" and the
    // refill time when it is known, else " for today".
    static QString headline(const ModelLimitSwitch::Notice& notice, const std::optional<QString>& refillTime);

    const ModelLimitSwitch::Notice& notice() const { return m_notice; }
    const std::optional<QString>& refillTime() const { return m_refillTime; }
    // "Switched to <model>".
    QString switchedText() const;
    QString headline() const { return headline(m_notice, m_refillTime); }
    // The two lines as drawn at the present width.
    AllowanceBarDrawing::FittedLine shownSwitchedLine() const;
    AllowanceBarDrawing::FittedLine shownHeadline() const;
    BorderedCapsuleButton* okButton() const { return m_ok; }
    Parts parts() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont switchedFont() const;
    QFont headlineFont() const;
    double columnHeight() const;

    ModelLimitSwitch::Notice m_notice;
    std::optional<QString> m_refillTime;
    BorderedCapsuleButton* m_ok;
};

} // namespace vosk
