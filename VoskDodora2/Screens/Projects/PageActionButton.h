#pragma once

#include <QWidget>

namespace vosk {

class ProminentButton;
class ProminentButtonSpinner;

// The prominent button at the top of an add-project page ("Create",
// "Clone"): its title in semibold, or the spinner in its place while the
// page's work runs. It keeps its width either way.
class PageActionButton final : public QWidget {
    Q_OBJECT

public:
    // The accessible name while busy ("Cloning"); the title when empty.
    PageActionButton(const QString& title, const QString& busyName, QWidget* parent = nullptr);

    ProminentButton* button() const { return m_button; }
    bool isBusy() const { return m_isBusy; }
    void setBusy(bool busy);

    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeSpinner();

    QString m_title;
    QString m_busyName;
    ProminentButton* m_button;
    ProminentButtonSpinner* m_spinner;
    bool m_isBusy = false;
};

} // namespace vosk
