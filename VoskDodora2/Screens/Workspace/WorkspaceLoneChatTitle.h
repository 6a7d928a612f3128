#pragma once

#include <QLabel>

namespace vosk {

// The title of a workspace without a project: the chat's title in the
// headline font on one line, shrinking down to 0.72 of its size to fit
// before it is cut short. Plain text. Main thread.
class WorkspaceLoneChatTitle final : public QLabel {
    Q_OBJECT

public:
    static constexpr double minimumScale = 0.72;

    // The scale at which text of the width fits the room: 1 when it fits,
    // never below the minimum.
    static double fittingScale(double textWidth, double room);

    explicit WorkspaceLoneChatTitle(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    const QString& title() const { return m_title; }
    // The share of the headline size the title is drawn at now.
    double scale() const { return m_scale; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    QString m_title;
    double m_scale = 1;
};

} // namespace vosk
