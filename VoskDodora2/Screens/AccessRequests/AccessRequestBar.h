#pragma once

#include "Core/AccessRequests/AccessRequest.h"
#include "Core/AccessRequests/AccessRequestChoice.h"

#include <QFileDialog>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace vosk {

class AccessRequestButtonRow;
class AccessRequestIcon;
class LineLimitedText;
class ProjectIconStore;

// The card above a chat's composer that shows the chat's pending access
// request: a picture of what is asked, the question and its explanation, and
// the answer buttons, or "Cloning…" while an allowed clone runs. It hands the
// person's answers to its callbacks; only the folder chosen for where new
// projects go goes to the shared store itself. When the request is replaced,
// the texts and the second row fade over.
class AccessRequestBar final : public QWidget {
    Q_OBJECT

public:
    using OnAnswer = std::function<void(bool allow)>;
    using OnAlwaysAllow = std::function<void()>;

    static constexpr int spacing = 12;
    static constexpr int margin = 14;
    static constexpr int maximumBarWidth = 680;
    static constexpr int cornerRadius = 26;
    static constexpr int textSpacing = 3;
    static constexpr int progressSpacing = 8;
    static constexpr int progressRowHeight = 40;
    // The explanation of an integration tool is cut after this many lines.
    static constexpr int integrationDetailLines = 2;
    static constexpr std::chrono::milliseconds fadeDuration{350};

    AccessRequestBar(AccessRequest request, OnAnswer onAnswer, OnAlwaysAllow onAlwaysAllow, QWidget* parent = nullptr);
    AccessRequestBar(AccessRequest request, OnAnswer onAnswer, OnAlwaysAllow onAlwaysAllow, ProjectIconStore& icons,
        QWidget* parent = nullptr);

    const AccessRequest& request() const { return m_request; }
    // Shows the request as the store now has it.
    void setRequest(AccessRequest request);

    AccessRequestIcon* icon() const { return m_icon; }
    QLabel* titleLabel() const { return m_title; }
    LineLimitedText* detailText() const { return m_detail; }
    // The answer buttons; none while the request is working.
    AccessRequestButtonRow* buttonRow() const;
    // The progress row; none while the request is asking.
    QWidget* progressRow() const;
    // The folder chooser while it is open.
    QFileDialog* folderDialog() const { return m_folderDialog; }
    bool isChoosingFolder() const { return !m_folderDialog.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeTexts();
    QWidget* makeSecondRow();
    QWidget* makeProgressRow();
    // Puts the new part in the old one's place, fading between them while the bar is on screen.
    void replacePart(QWidget*& part, QWidget* replacement);
    void choose(AccessRequestChoice::Action action);
    void openFolderChooser();
    void updateAccessibleName();
    // The explanation and "Cloning…" in the secondary colour of the palette.
    void applySecondaryColor();

    AccessRequest m_request;
    OnAnswer m_onAnswer;
    OnAlwaysAllow m_onAlwaysAllow;
    ProjectIconStore& m_icons;
    // The parts that makeTexts() and makeProgressRow() make come before the
    // rows that hold them, so that they are set when the rows are.
    QLabel* m_title = nullptr;
    LineLimitedText* m_detail = nullptr;
    QPointer<QLabel> m_cloning;
    QVBoxLayout* m_layout;
    QWidget* m_firstRow;
    AccessRequestIcon* m_icon;
    QWidget* m_texts;
    QWidget* m_secondRow;
    QPointer<QFileDialog> m_folderDialog;
};

} // namespace vosk
