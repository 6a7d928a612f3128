#pragma once

#include <QList>
#include <QWidget>

class QLabel;

namespace vosk {

class InsetGroupedSection;

// One section of a settings list: an optional caption above a card of rows
// and an optional footnote below it, which can show a failure in red. The
// caption and footnote are plain text and hidden while empty.
class SettingsSection final : public QWidget {
    Q_OBJECT

public:
    SettingsSection(const QString& header, const QString& footer, QWidget* parent = nullptr);

    QList<QWidget*> rows() const;
    // Takes the rows over; the card is hidden while there are none.
    void setRows(const QList<QWidget*>& rows);
    void setHeader(const QString& header);
    void setFooter(const QString& footer, bool isFailure = false);
    bool footerIsFailure() const { return m_footerIsFailure; }

    QLabel* headerLabel() const { return m_header; }
    QLabel* footerLabel() const { return m_footer; }
    InsetGroupedSection* card() const { return m_card; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshFooterColor();

    QLabel* m_header;
    InsetGroupedSection* m_card;
    QLabel* m_footer;
    bool m_footerIsFailure = false;
};

} // namespace vosk
