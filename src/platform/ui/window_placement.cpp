#include "platform/ui/window_placement.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QScreen>
#include <QWidget>

namespace siteshell::platform {
namespace {

struct RememberedPlacement {
    QRect geometry;
    bool maximized = false;
};

/// The placement kept in `file`; nothing when there is none or it cannot be read.
std::optional<RememberedPlacement> readPlacement(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QJsonObject object = QJsonDocument::fromJson(in.readAll()).object();
    const QRect geometry(object.value(QStringLiteral("x")).toInt(), object.value(QStringLiteral("y")).toInt(),
                         object.value(QStringLiteral("width")).toInt(), object.value(QStringLiteral("height")).toInt());
    if (!geometry.isValid()) {
        return std::nullopt;
    }
    return RememberedPlacement{geometry, object.value(QStringLiteral("maximized")).toBool()};
}

QRect fitInto(QRect geometry, const QRect &screen)
{
    geometry.setSize(geometry.size().boundedTo(screen.size()));
    geometry.moveLeft(std::clamp(geometry.left(), screen.left(), screen.right() - geometry.width() + 1));
    geometry.moveTop(std::clamp(geometry.top(), screen.top(), screen.bottom() - geometry.height() + 1));
    return geometry;
}

QRect centredOn(QSize size, const QRect &screen)
{
    QRect geometry(QPoint(), size.boundedTo(screen.size()));
    geometry.moveCenter(screen.center());
    return geometry;
}

void writePlacement(const QString &file, const RememberedPlacement &placement)
{
    const QJsonObject object{
        {QStringLiteral("x"), placement.geometry.x()},         {QStringLiteral("y"), placement.geometry.y()},
        {QStringLiteral("width"), placement.geometry.width()}, {QStringLiteral("height"), placement.geometry.height()},
        {QStringLiteral("maximized"), placement.maximized},
    };
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
        out.commit(); // a placement that cannot be kept only costs the next run its position
    }
}

/// Remembers the window's placement whenever it is hidden (closed, or the program ends).
class PlacementKeeper final : public QObject {
public:
    PlacementKeeper(QWidget *window, QString file) : QObject(window), _window(window), _file(std::move(file))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == _window && event->type() == QEvent::Hide && !_window->isMinimized()) {
            const bool maximized = _window->isMaximized();
            const QRect normal = _window->normalGeometry();
            writePlacement(_file, {normal.isValid() ? normal : _window->geometry(), maximized});
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *_window;
    QString _file;
};

} // namespace

QRect placeOnScreens(const std::optional<QRect> &remembered, const QList<QRect> &screens, const QRect &primary,
                     QSize preferred)
{
    if (remembered && remembered->isValid()) {
        for (const QRect &screen : screens) {
            if (screen.contains(remembered->center())) {
                return fitInto(*remembered, screen);
            }
        }
        return centredOn(remembered->size(), primary);
    }
    // A first run leaves some of the desktop in view around the window.
    return centredOn(preferred.boundedTo(primary.size() * 0.9), primary);
}

void showWithRememberedPlacement(QWidget *window, const QString &file, QSize preferred)
{
    const std::optional<RememberedPlacement> remembered = readPlacement(file);
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens()) {
        screens.append(screen->availableGeometry());
    }
    const QRect primary = QGuiApplication::primaryScreen()->availableGeometry();
    window->setGeometry(
        placeOnScreens(remembered ? std::optional(remembered->geometry) : std::nullopt, screens, primary, preferred));
    new PlacementKeeper(window, file);
    if (remembered && remembered->maximized) {
        window->showMaximized();
    } else {
        window->show();
    }
    // Showing posts a repaint request for every widget. Taken only after the window's first
    // exposure (as happens when it is shown from the event loop), they paint the whole window a
    // second time, and with the engine's view inside, each paint composes the whole window anew.
    // Taken now, the first exposure paints everything once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

} // namespace siteshell::platform
