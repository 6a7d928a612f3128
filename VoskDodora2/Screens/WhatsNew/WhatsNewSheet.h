#pragma once

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;

namespace vosk {

namespace WhatsNew {
struct Item;
}

class EntranceSlot;
class WhatsNewEntrance;

// Tells the person, once per release, what the release brings: a title, a
// row per item and Continue pinned under the list. Continue acknowledges the
// release for good; any other dismissal leaves it for the next launch. A
// window-modal sheet. Main thread.
class WhatsNewSheet final : public QDialog {
    Q_OBJECT

public:
    static constexpr double standardIconWidth = 36;

    explicit WhatsNewSheet(QWidget* window = nullptr);
    ~WhatsNewSheet() override;

    QLabel* title() const { return m_title; }
    // The rows' slots, in the order of the items.
    const std::vector<EntranceSlot*>& rows() const { return m_rows; }
    QPushButton* continueButton() const { return m_continue; }
    QScrollArea* scrollArea() const { return m_scrollArea; }
    // Title, rows and Continue in the order they enter.
    const std::vector<EntranceSlot*>& entering() const { return m_entering; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeRow(const WhatsNew::Item& item, double iconWidth);
    void acknowledge();
    void disappear();

    QLabel* m_title;
    QPushButton* m_continue;
    QScrollArea* m_scrollArea;
    std::vector<EntranceSlot*> m_rows;
    std::vector<EntranceSlot*> m_entering;
    WhatsNewEntrance* m_entrance = nullptr;
    bool m_hasAppeared = false;
    bool m_hasDisappeared = false;
};

} // namespace vosk
