// A Qt plug-in of another kind: loadable, but no update plug-in.
#include <QObject>
#include <QtPlugin>

class ForeignPlugin : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "example.Other.Plugin/1")
};

#include "ForeignPlugin.moc"
