#pragma once

#include "Integrations/DeviceIntegrationKind.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <variant>

namespace duzudevi {
class IntegrationStore;
} // namespace duzudevi

namespace vosk {

class IntegrationsModel;

// The square icon of an integration: a connected service by its id, or the
// data of this computer a device integration reaches. A service shows the
// "icon.png" kept in its folder when it has one, else a tile with a symbol
// for its kind. It draws again whenever the model publishes its list.
class IntegrationIcon final : public QWidget {
    Q_OBJECT

public:
    using Source = std::variant<QString, duzudevi::DeviceIntegrationKind>;

    // What one draw shows, worked out from the source and the model alone.
    struct Drawing {
        enum class Kind {
            // A symbol without a background.
            symbol,
            // The stored image, filling the square.
            image,
            // A rounded tile in the faintest fill with a symbol on it.
            tile,
        };
        Kind kind = Kind::tile;
        // Empty for an image.
        QString symbolName;
        // The side the symbol is drawn at; 0 for an image.
        int symbolSide = 0;
        QImage image;
    };

    // model may be null: then no stored image is found and every service
    // shows the server tile.
    IntegrationIcon(Source source, int size, const IntegrationsModel* model, QWidget* parent = nullptr);

    const Source& source() const { return m_source; }
    int side() const { return m_size; }

    // The drawing for the source at the size, as the model stands now.
    static Drawing drawing(const Source& source, int size, const IntegrationsModel* model);
    // The symbol drawn for the source, with no stored image considered.
    static QString symbolName(const Source& source, const IntegrationsModel* model);
    // The integration's uploaded icon: "icon.png" in its own folder of the
    // store, decoded once per path and kept for the process; none without a
    // folder, a file, or when it does not decode.
    static std::optional<QImage> storedImage(const QString& integrationID, const duzudevi::IntegrationStore* store);
    // The corner radius of the clip and the tile for a side.
    static qreal cornerRadius(int size);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Source m_source;
    int m_size;
    QPointer<const IntegrationsModel> m_model;
};

} // namespace vosk
