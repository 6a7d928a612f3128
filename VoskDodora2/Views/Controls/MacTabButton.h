#pragma once

#include "Views/Controls/HomeTab.h"

#include <QAbstractButton>
#include <QRectF>

#include <optional>

namespace vosk {

// One tab of the app's tab bar: a 76 × 40 point capsule-shaped button with
// the filled symbol over the title, a red count badge overhanging the
// symbol, in the tint colour while selected and the primary colour
// otherwise. Accessibility reads it as a page tab named by its title, whose
// value is the badge count and which is selected with its tab.
class MacTabButton final : public QAbstractButton {
    Q_OBJECT

public:
    struct Item {
        HomeTab tab = HomeTab::threads;
        QString title;
        QString systemImage;
        // Shown when 1 or more.
        int badge = 0;

        bool operator==(const Item&) const = default;
    };

    static constexpr int tabWidth = 76;
    static constexpr int tabHeight = 40;

    // The badge's text; none for a count of 0 or less.
    static std::optional<QString> badgeText(int badge);
    // The symbol's filled variant when the app has one, else the symbol.
    static QString filledSymbol(const QString& systemImage);

    explicit MacTabButton(Item item, QWidget* parent = nullptr);

    const Item& item() const { return m_item; }
    void setItem(Item item);
    bool isSelected() const { return m_isSelected; }
    void setSelected(bool isSelected);

    // The colour of the symbol and the caption now.
    QColor foreground() const;
    // Where the symbol and the badge are drawn; no badge without a count.
    QRectF symbolFrame() const;
    std::optional<QRectF> badgeFrame() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    QFont captionFont() const;
    QFont badgeFont() const;

    Item m_item;
    bool m_isSelected = false;
};

} // namespace vosk
