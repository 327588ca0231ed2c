#include "platform/ui/network_image.h"

#include "platform/async/after_start_up.h"

#include <QCache>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPainter>
#include <QStandardPaths>

#include <memory>

namespace siteshell::platform {
namespace {

/// Decoded images by address, so that a redrawn bar does not fetch or decode again.
QCache<QString, QImage> &decodedImages()
{
    static QCache<QString, QImage> cache(64);
    return cache;
}

/// The images kept on disk between runs, readable before the network manager exists.
QNetworkDiskCache &imageDiskCache()
{
    static QNetworkDiskCache *cache = [] {
        auto *created = new QNetworkDiskCache(QCoreApplication::instance());
        created->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/images");
        return created;
    }();
    return *cache;
}

/// The copy of `url` that an earlier fetch left in the disk cache, when there is one that decodes.
QImage imageKeptOnDisk(const QUrl &url)
{
    QImage image;
    if (const std::unique_ptr<QIODevice> data{imageDiskCache().data(url)}) {
        image.loadFromData(data->readAll());
    }
    return image;
}

} // namespace

QNetworkAccessManager &sharedNetworkManager()
{
    static QNetworkAccessManager *manager = [] {
        auto *created = new QNetworkAccessManager(QCoreApplication::instance());
        created->setCache(&imageDiskCache());
        return created;
    }();
    return *manager;
}

NetworkImage::NetworkImage(QUrl url, int pixelSize, std::optional<QColor> tint, MaterialIcon fallback, QWidget *parent)
    : QWidget(parent), _url(std::move(url)), _pixelSize(pixelSize), _tint(tint), _fallback(fallback)
{
    setFixedSize(pixelSize, pixelSize);
    load();
}

void NetworkImage::load()
{
    if (const QImage *known = decodedImages().object(_url.toString())) {
        _image = *known;
        return;
    }
    if (!_url.isValid() || _url.isEmpty() || (_url.scheme() != u"http" && _url.scheme() != u"https")) {
        _failed = true;
        return;
    }
    // A copy from an earlier run is drawn at once. The network is asked only once the program has
    // started (the cache answers then when the copy is still fresh): the chrome's images must not
    // compete with the first page.
    _image = imageKeptOnDisk(_url);
    runAfterStartUp(this, [this] { fetch(); });
}

void NetworkImage::fetch()
{
    QNetworkReply *reply = sharedNetworkManager().get(QNetworkRequest(_url));
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        QImage image;
        if (reply->error() == QNetworkReply::NoError && image.loadFromData(reply->readAll())) {
            _image = image;
            decodedImages().insert(_url.toString(), new QImage(image));
        } else if (_image.isNull()) {
            // The copy from an earlier run stays when the site cannot be reached.
            _failed = true;
        }
        update();
        Q_EMIT settled();
    });
}

void NetworkImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (_failed) {
        drawMaterialIcon(painter, rect(), _fallback, _pixelSize, _tint.value_or(Qt::black));
        return;
    }
    if (_image.isNull()) {
        return;
    }
    QImage scaled = _image.scaled(size() * devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (_tint) {
        scaled = scaled.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter tint(&scaled);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(scaled.rect(), *_tint);
    }
    scaled.setDevicePixelRatio(devicePixelRatioF());
    const QSizeF drawn = scaled.deviceIndependentSize();
    painter.drawImage(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), scaled);
}

} // namespace siteshell::platform
