#pragma once

#include "Core/Licenses/ThirdPartyLicense.h"

#include <QList>
#include <QWidget>

class QListWidget;

namespace vosk {

// The list of the components' licences, titled "Licenses": one row per
// component with its name over its licence's name. Choosing a row opens the
// licence's text on a page pushed onto the navigation stack the list is in.
class LicensesView final : public QWidget {
    Q_OBJECT

public:
    explicit LicensesView(const QList<ThirdPartyLicense>& licenses, QWidget* parent = nullptr);
    // The application's rows.
    explicit LicensesView(QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    const QList<ThirdPartyLicense>& licenses() const { return m_licenses; }

    // Opens the row's page, as choosing the row does.
    void open(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeRow(const ThirdPartyLicense& license);
    void fitRowsToWidth();

    QList<ThirdPartyLicense> m_licenses;
    QListWidget* m_list;
};

} // namespace vosk
