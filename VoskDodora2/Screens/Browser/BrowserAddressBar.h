#pragma once

#include "Core/Browser/BrowserAddressBarRules.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

namespace vosk {

class AddressBarButton;
class BrowserAddressField;
class LoadProgressFill;
class WebPageSession;

// The chrome above a chat's browser page: Back, Forward, the address field
// (the page's short address drawn over it while the person is not editing),
// Clear, and the load's progress as a tinted fill behind it all. Regular
// over the browser pane, compact in the workspace's toolbar. While the agent
// holds the page the bar only shows. It follows every change of the page.
class BrowserAddressBar final : public QWidget {
    Q_OBJECT

public:
    BrowserAddressBar(WebPageSession& session, bool isCompact, QWidget* parent = nullptr);

    // The chat whose page this is, for the product's analytics.
    void setChatThreadID(std::optional<QString> chatThreadID) { m_chatThreadID = std::move(chatThreadID); }

    bool isCompact() const { return m_isCompact; }
    bool isEditing() const { return m_isEditing; }
    QString text() const;
    // The page's short address as drawn over the field while the person is
    // not editing, cut in the middle when short of room; empty otherwise.
    QString shownLabel() const;
    // Starts editing unless the page is locked.
    void beginEditing();
    // Opens what the text names, or searches for it; nothing for an empty
    // text or a locked page.
    void submit();

    AddressBarButton* backButton() const { return m_back; }
    AddressBarButton* forwardButton() const { return m_forward; }
    AddressBarButton* clearButton() const { return m_clear; }
    BrowserAddressField* field() const { return m_field; }
    QWidget* fieldArea() const;
    const LoadProgressFill& progressFill() const { return *m_fill; }

    QSize sizeHint() const override;
    // The compact bar's least width: its shown buttons and the page's short
    // address, or the field's placeholder wherever the field shows, uncut.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class FieldArea;

    void followPage();
    void setEditing(bool editing);
    void showTextOfPage();
    void updateControls();

    QPointer<WebPageSession> m_session;
    bool m_isCompact;
    BrowserAddressBarRules::Page m_page;
    std::optional<QString> m_chatThreadID;
    bool m_isEditing = false;
    AddressBarButton* m_back;
    AddressBarButton* m_forward;
    FieldArea* m_fieldArea;
    BrowserAddressField* m_field;
    AddressBarButton* m_clear;
    LoadProgressFill* m_fill;
};

} // namespace vosk
