#pragma once

#include <QAbstractButton>

namespace vosk {

// One of the live link's buttons (Copy, Share, Open): a symbol and a title
// in the semibold subheadline font on a capsule that fills its share of the
// row. On a prominent capsule the label takes the flavour's accent
// foreground, on glass the text colour.
class LinkActionButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int buttonHeight = 44;
    static constexpr int symbolSpacing = 6;

    LinkActionButton(const QString& title, const QString& symbol, bool isProminent, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    bool isProminent() const { return m_isProminent; }
    void setLabel(const QString& title, const QString& symbol);
    QColor labelColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int symbolSide() const;

    QString m_symbol;
    bool m_isProminent;
};

} // namespace vosk
