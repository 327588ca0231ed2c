#include "platform/ui/network_image.h"

#include <QCache>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPainter>
#include <QStandardPaths>

namespace siteshell::platform {
namespace {

/// Decoded images by address, so that a redrawn bar does not fetch or decode again.
QCache<QString, QImage> &decodedImages()
{
    static QCache<QString, QImage> cache(64);
    return cache;
}

} // namespace

QNetworkAccessManager &sharedNetworkManager()
{
    static QNetworkAccessManager *manager = [] {
        auto *created = new QNetworkAccessManager(QCoreApplication::instance());
        auto *cache = new QNetworkDiskCache(created);
        cache->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/images");
        created->setCache(cache);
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
    QNetworkRequest request(_url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    QNetworkReply *reply = sharedNetworkManager().get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        QImage image;
        if (reply->error() == QNetworkReply::NoError && image.loadFromData(reply->readAll())) {
            _image = image;
            decodedImages().insert(_url.toString(), new QImage(image));
        } else {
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
