#pragma once

#include <QAbstractButton>

namespace vosk {

// A round button of the address bar showing a system symbol, on a disc of
// glass in the regular bar and bare in the compact one.
class AddressBarButton final : public QAbstractButton {
    Q_OBJECT

public:
    AddressBarButton(QString symbolName, QString accessibleName, int side, bool hasGlass, bool isSecondary,
                     QWidget* parent = nullptr);

    bool hasGlass() const { return m_hasGlass; }
    QSize sizeHint() const override { return {m_side, m_side}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    QString m_symbolName;
    int m_side;
    bool m_hasGlass;
    bool m_isSecondary;
};

} // namespace vosk
