#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace vosk {

// Gives a tool button of the toolbars around a place a menu of one action
// that opens when the button is held (a plain click still runs the button).
// The button is the one whose object name is the identifier, else any whose
// text or accessible name is the title; every match gets the menu. The menu
// is rebuilt only when the action changes and applied again after each
// layout, so a button made anew gets it too.
class ToolbarButtonHoldMenu final : public QObject {
    Q_OBJECT

public:
    struct Action {
        QString title;
        std::optional<QString> subtitle;
        QString systemImage;
        bool isDestructive = false;
        bool isEnabled = true;

        bool operator==(const Action&) const = default;
    };

    explicit ToolbarButtonHoldMenu(QWidget* place);

    void update(const QString& identifier, const QString& title, std::optional<Action> action, std::function<void()> perform);

    // The menu the buttons get; none without an action.
    QMenu* menu() const;
    // The buttons that match, from the place's parent up through every
    // ancestor's toolbars.
    QList<QToolButton*> matchingButtons() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setAction(std::optional<Action> action);
    void scheduleApply();
    void apply();

    QPointer<QWidget> m_place;
    QString m_identifier;
    QString m_itemTitle;
    std::function<void()> m_perform;
    std::optional<Action> m_action;
    std::unique_ptr<QMenu> m_menu;
    bool m_isApplyScheduled = false;
};

} // namespace vosk
