#include "platform/notifications/app_badge.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>

#ifdef SITESHELL_HAS_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#endif

namespace siteshell::platform {
namespace {

struct TrayBadge {
    QPointer<QSystemTrayIcon> tray;
    QIcon plainIcon;
};

TrayBadge &trayBadge()
{
    static TrayBadge badge;
    return badge;
}

/// The tray icon with a red disc and the count (or a dot) at its top right.
QIcon iconWithBadge(const QIcon &plain, const BadgeCount &badge)
{
    constexpr int kSide = 64;
    QPixmap pixmap = plain.pixmap(kSide, kSide);
    if (pixmap.isNull()) {
        pixmap = QPixmap(kSide, kSide);
        pixmap.fill(Qt::transparent);
    }
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const int count = badge.count.value_or(0);
    const QString text = count > 99 ? QStringLiteral("99+") : count > 0 ? QString::number(count) : QString();
    const QRectF disc = text.isEmpty() ? QRectF(kSide * 0.6, 0, kSide * 0.4, kSide * 0.4)
                                       : QRectF(kSide * 0.4, 0, kSide * 0.6, kSide * 0.6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFFD32F2F));
    painter.drawEllipse(disc);
    if (!text.isEmpty()) {
        QFont font = painter.font();
        font.setPixelSize(text.size() > 2 ? 16 : 24);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(disc, Qt::AlignCenter, text);
    }
    return QIcon(pixmap);
}

/// A page may change its count as often as it likes (in a loop, say); the desktop hears of it at
/// most this often, always with the latest count.
constexpr qint64 kLeastIntervalMs = 250;

struct BadgeSending {
    QElapsedTimer sinceLastSent;
    std::optional<BadgeCount> waiting;
};

BadgeSending &sending()
{
    static BadgeSending state;
    return state;
}

void sendToDesktop(const BadgeCount &badge)
{
    sending().sinceLastSent.start();
#ifdef SITESHELL_HAS_DBUS
    const QString entry = QGuiApplication::desktopFileName();
    if (!entry.isEmpty()) {
        QDBusMessage update =
            QDBusMessage::createSignal(u"/com/canonical/unity/launcherentry/" + QString::number(qHash(entry)),
                                       QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
        QVariantMap properties;
        properties.insert(QStringLiteral("count"), qint64(badge.count.value_or(0)));
        properties.insert(QStringLiteral("count-visible"), badge.count.value_or(0) > 0);
        update << QString(u"application://" + entry + u".desktop") << properties;
        QDBusConnection::sessionBus().send(update);
    }
#endif
    TrayBadge &tray = trayBadge();
    if (tray.tray) {
        tray.tray->setIcon(badge.isShown() ? iconWithBadge(tray.plainIcon, badge) : tray.plainIcon);
    }
}

} // namespace

std::optional<int> countInTitle(const QString &title)
{
    // "(3) Inbox", "  (12+) Chat": read by hand, as the first title of every start comes here
    // and a regular expression would load and compile its engine for this alone.
    const auto isBlank = [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    qsizetype at = 0;
    while (at < title.size() && isBlank(title.at(at))) {
        ++at;
    }
    if (at == title.size() || title.at(at) != u'(') {
        return std::nullopt;
    }
    const qsizetype firstDigit = ++at;
    while (at < title.size() && at - firstDigit < 7 && title.at(at) >= u'0' && title.at(at) <= u'9') {
        ++at;
    }
    const qsizetype digits = at - firstDigit;
    if (digits < 1 || digits > 6) {
        return std::nullopt;
    }
    if (at < title.size() && title.at(at) == u'+') {
        ++at;
    }
    if (at == title.size() || title.at(at) != u')') {
        return std::nullopt;
    }
    return QStringView(title).mid(firstDigit, digits).toInt();
}

void showAppBadge(const BadgeCount &badge)
{
    BadgeSending &state = sending();
    const qint64 sinceLast = state.sinceLastSent.isValid() ? state.sinceLastSent.elapsed() : kLeastIntervalMs;
    if (sinceLast >= kLeastIntervalMs && !state.waiting) {
        sendToDesktop(badge);
        return;
    }
    // Too soon after the last one: the latest count goes once the interval is over.
    const bool alreadyDue = state.waiting.has_value();
    state.waiting = badge;
    if (!alreadyDue) {
        QTimer::singleShot(std::max<qint64>(0, kLeastIntervalMs - sinceLast), QCoreApplication::instance(), [] {
            if (std::optional<BadgeCount> due = std::exchange(sending().waiting, std::nullopt)) {
                sendToDesktop(*due);
            }
        });
    }
}

void setBadgeTrayIcon(QSystemTrayIcon *tray, const QIcon &plainIcon)
{
    trayBadge() = {tray, plainIcon};
}

} // namespace siteshell::platform
