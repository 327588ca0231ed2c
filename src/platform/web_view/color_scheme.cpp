#include "platform/web_view/color_scheme.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#ifdef SITESHELL_HAS_DBUS
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#endif

#include <optional>

namespace siteshell::platform {
namespace {

constexpr char kEngineFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorSchemeKey = QStringLiteral("color-scheme");

#ifdef SITESHELL_HAS_DBUS
/// The portal's answer, asked for at start and read once, when the engine starts.
std::optional<QDBusPendingCall> &pendingRead()
{
    static std::optional<QDBusPendingCall> call;
    return call;
}

/// The scheme in a ReadAll answer (namespace -> key -> value).
Qt::ColorScheme schemeInAnswer(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return Qt::ColorScheme::Unknown;
    }
    const auto settings = qdbus_cast<QMap<QString, QVariantMap>>(reply.arguments().constFirst());
    QVariant value = settings.value(kAppearance).value(kColorSchemeKey);
    if (value.canConvert<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return portalColorScheme(value);
}
#endif

/// The desktop's scheme as the portal told it at start; unknown without a portal.
Qt::ColorScheme desktopSchemeAtStart()
{
#ifdef SITESHELL_HAS_DBUS
    std::optional<QDBusPendingCall> &call = pendingRead();
    if (!call) {
        return Qt::ColorScheme::Unknown;
    }
    // Mostly answered long before; else the wait is bounded by the call's own timeout.
    call->waitForFinished();
    const Qt::ColorScheme scheme = schemeInAnswer(call->reply());
    call.reset();
    return scheme;
#else
    return Qt::ColorScheme::Unknown;
#endif
}

/// The engine's switches as it would read them: the environment's, or else the application's
/// arguments after --webEngineArgs.
QString engineFlagsAsGiven()
{
    if (qEnvironmentVariableIsSet(kEngineFlags)) {
        return qEnvironmentVariable(kEngineFlags);
    }
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype marker = arguments.indexOf(QStringLiteral("--webEngineArgs"), 0, Qt::CaseInsensitive);
    return marker < 0 ? QString() : arguments.mid(marker + 1).join(u' ');
}

} // namespace

Qt::ColorScheme portalColorScheme(const QVariant &value)
{
    bool isNumber = false;
    const uint number = value.toUInt(&isNumber);
    if (!isNumber || (value.typeId() != QMetaType::UInt && value.typeId() != QMetaType::Int)) {
        return Qt::ColorScheme::Unknown;
    }
    switch (number) {
    case 1: return Qt::ColorScheme::Dark;
    case 2: return Qt::ColorScheme::Light;
    default: return Qt::ColorScheme::Unknown;
    }
}

QString engineFlagsForColorScheme(const QString &flags, Qt::ColorScheme qtScheme, Qt::ColorScheme desktopScheme)
{
    if (qtScheme != Qt::ColorScheme::Unknown || desktopScheme != Qt::ColorScheme::Dark ||
        flags.contains(QLatin1String("--blink-settings"))) {
        return flags;
    }
    // The renderer's own setting; 0 is dark. It holds for the whole run: the engine cannot be
    // told a later change of a scheme that Qt does not know either.
    const QString dark = QStringLiteral("--blink-settings=preferredColorScheme=0");
    return flags.trimmed().isEmpty() ? dark : flags + u' ' + dark;
}

void startReadingDesktopColorScheme()
{
#ifdef SITESHELL_HAS_DBUS
    // Where Qt knows the scheme, the engine follows Qt and nothing needs to be asked.
    if (QGuiApplication::styleHints()->colorScheme() != Qt::ColorScheme::Unknown || pendingRead()) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    QDBusMessage read = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("ReadAll"));
    // ReadAll is in every version of the portal (ReadOne only in newer ones).
    read << QStringList{kAppearance};
    // A portal that is not running is not started for this: the start would wait for it.
    read.setAutoStartService(false);
    constexpr int kLongestWaitMs = 200;
    pendingRead() = bus.asyncCall(read, kLongestWaitMs);
#endif
}

EngineStartColorScheme::EngineStartColorScheme()
{
    const Qt::ColorScheme desktop = desktopSchemeAtStart();
    const QString given = engineFlagsAsGiven();
    const QString flags = engineFlagsForColorScheme(given, QGuiApplication::styleHints()->colorScheme(), desktop);
    if (flags == given) {
        return;
    }
    _changed = true;
    _wasSet = qEnvironmentVariableIsSet(kEngineFlags);
    _previous = qgetenv(kEngineFlags);
    qputenv(kEngineFlags, flags.toLocal8Bit());
}

EngineStartColorScheme::~EngineStartColorScheme()
{
    if (!_changed) {
        return;
    }
    if (_wasSet) {
        qputenv(kEngineFlags, _previous);
    } else {
        qunsetenv(kEngineFlags);
    }
}

void followColorSchemeChanges(QWebEngineProfile *profile)
{
    QObject::connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, profile, [profile] {
        // Writing a setting back with its own value makes the engine apply every page's settings
        // again, and with them Qt's scheme as it is now.
        QWebEngineSettings *settings = profile->settings();
        const auto attribute = QWebEngineSettings::JavascriptCanOpenWindows;
        settings->setAttribute(attribute, settings->testAttribute(attribute));
    });
}

} // namespace siteshell::platform
