#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace vosk {

// What a page of a NavigationStack shows in the bar above it while it is on
// top: its title and the controls at the bar's leading and trailing ends.
// The page owns its controls; the bar borrows them while the page is on top.
// Titles are outside text and shown as plain text. GUI thread only.
class NavigationItem final : public QObject {
    Q_OBJECT

public:
    // The page's item, made on first use; it lives as long as the page.
    static NavigationItem* of(QWidget* page);
    // The page's item when it has one.
    static NavigationItem* find(const QWidget* page);

    ~NavigationItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    // Stands in the middle of the bar in place of the title (a picker, say);
    // the title still names the page. One whose horizontal size policy
    // expands takes the room between the bar's leading and trailing
    // controls. The page owns it; a replaced one is deleted.
    QWidget* titleView() const { return m_titleView; }
    void setTitleView(QWidget* view);

    // The bar leaves out its back control while this page is on top (while
    // the page's own control must be used to leave it).
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);

    QList<QWidget*> leading() const;
    QList<QWidget*> trailing() const;
    // The controls go to the page until the bar shows them; those replaced
    // are deleted.
    void setLeading(const QList<QWidget*>& controls);
    void setTrailing(const QList<QWidget*>& controls);

    // Puts the bar of a view shown inside this page on this page's bar, after
    // the page's own leading controls: the stack shows only the bar of the
    // page it holds. Call it again whenever the shown item changes.
    // The page's own trailing controls follow the shown ones.
    void carry(const NavigationItem& shown, const QList<QWidget*>& ownLeading = {}, const QList<QWidget*>& ownTrailing = {});

signals:
    void changed();

private:
    explicit NavigationItem(QWidget* page);
    void replace(QList<QPointer<QWidget>>& slot, const QList<QWidget*>& controls);
    static QList<QWidget*> live(const QList<QPointer<QWidget>>& slot);

    QPointer<QWidget> m_page;
    QString m_title;
    QPointer<QWidget> m_titleView;
    bool m_hidesBackButton = false;
    QList<QPointer<QWidget>> m_leading;
    QList<QPointer<QWidget>> m_trailing;
};

} // namespace vosk
