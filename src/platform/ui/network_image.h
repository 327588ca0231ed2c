#pragma once
// Images from the network, loaded once through one shared network manager with a disk cache.

#include "platform/ui/material_icons.h"

#include <QColor>
#include <QImage>
#include <QUrl>
#include <QWidget>

#include <optional>

class QNetworkAccessManager;

namespace siteshell::platform {

/// The one network manager of the widget kit, with a disk cache in the cache folder.
QNetworkAccessManager &sharedNetworkManager();

/// An image at a fixed size, tinted with a colour; on a failed load, a fallback icon in that colour.
/// A copy kept on disk from an earlier run is drawn at once; the network is asked after start-up.
class NetworkImage : public QWidget {
    Q_OBJECT
public:
    NetworkImage(QUrl url, int pixelSize, std::optional<QColor> tint, MaterialIcon fallback, QWidget *parent = nullptr);

    bool hasFailed() const { return _failed; }
    bool hasImage() const { return !_image.isNull(); }
    QSize sizeHint() const override { return {_pixelSize, _pixelSize}; }

Q_SIGNALS:
    void settled();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void load();
    void fetch();

    QUrl _url;
    int _pixelSize;
    std::optional<QColor> _tint;
    MaterialIcon _fallback;
    QImage _image;
    bool _failed = false;
};

} // namespace siteshell::platform
