#pragma once

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QStackedWidget;

namespace vosk {

class VoskToolbarIconButton;

// Pages one over the other under a navigation bar: the root page, then the
// pages pushed on it, the last one shown. The bar shows the top page's title
// and toolbar controls (its NavigationItem) and, above the root, a back
// control that pops the top page. Each pushed page carries a value; the
// values from the bottom up are the stack's path, which a host can read and
// set: setting it keeps the pages whose values still match from the bottom
// and makes the others with the destination. A popped page is deleted.
// GUI thread only.
class NavigationStack final : public QWidget {
    Q_OBJECT

public:
    // The page for a value; null when the value has none.
    using Destination = std::function<QWidget*(const QVariant& value)>;

    explicit NavigationStack(QWidget* root, QWidget* parent = nullptr);

    // The nearest stack that holds the widget in one of its pages.
    static NavigationStack* of(const QWidget* widget);
    // Takes the widget's page away as a back gesture would: pops it when it
    // was pushed, else closes the dialog it is shown in. False when neither.
    static bool dismiss(const QWidget* widget);

    QWidget* root() const { return m_root; }
    QWidget* topPage() const;
    // The pushed pages, bottom first; the root is not among them.
    QList<QWidget*> pushedPages() const;
    int depth() const { return int(m_pages.size()); }
    // The page that holds the widget (the widget itself included); null
    // outside this stack.
    QWidget* pageHolding(const QWidget* widget) const;

    QVariantList path() const;
    void setPath(const QVariantList& path);
    void setDestination(Destination destination);

    // Pushes the destination's page for the value; nothing when it has none.
    void push(const QVariant& value);
    // Takes the page over.
    void push(QWidget* page, const QVariant& value = {});
    void pop();
    void popToRoot();
    // Pops the page and every page above it.
    void popTo(int depth);

    QWidget* bar() const { return m_bar; }
    VoskToolbarIconButton* backButton() const { return m_back; }
    // The top page's title, whole; the label may show it cut short.
    QString title() const;
    QLabel* titleLabel() const { return m_title; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // After a push or a pop, whoever made it.
    void pathChanged();

private:
    struct Page {
        QPointer<QWidget> widget;
        QVariant value;
    };

    void showTop();
    void returnControls();
    void borrowControls(QWidget* page);
    void giveRoomToSides(bool toSides);
    void placeExpandingTitleView();
    void setTitleRowShown(bool shown);

    QPointer<QWidget> m_root;
    QList<Page> m_pages;
    Destination m_destination;
    QStackedWidget* m_stack;
    QWidget* m_bar;
    QWidget* m_leadingSide;
    QHBoxLayout* m_leadingItems;
    VoskToolbarIconButton* m_back;
    QLabel* m_title;
    // The borrowed title view that takes the room between the sides, if any.
    QPointer<QWidget> m_expandingTitleView;
    QWidget* m_trailingSide;
    QHBoxLayout* m_trailingItems;
    // The page whose controls the bar shows and its item's connection.
    QPointer<QWidget> m_barPage;
    QMetaObject::Connection m_itemConnection;
};

} // namespace vosk
