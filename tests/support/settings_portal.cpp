// A stand-in for the desktop portal's settings (org.freedesktop.portal.Settings) on the session
// bus it is given, as a process of its own, like the real portal. Its first argument is the
// appearance's "color-scheme" (0 no preference, 1 dark, 2 light). Each line on standard input
// changes the desktop as the user's settings would, and the portal announces it (SettingChanged):
//   color-scheme <0|1|2>          org.freedesktop.appearance color-scheme
//   gtk-theme <name>              org.gnome.desktop.interface gtk-theme
// It says "ready" once it is on the bus, and "ReadAll" or "ReadOne" when it is asked.

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

using Namespaces = QMap<QString, QVariantMap>;

void say(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class Settings : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
    Q_PROPERTY(uint version READ version)
public:
    explicit Settings(QObject *parent) : QDBusAbstractAdaptor(parent) {}

    uint version() const { return 2; }

    void change(const QString &space, const QString &key, const QVariant &value)
    {
        _values[space][key] = value;
        Q_EMIT SettingChanged(space, key, QDBusVariant(value));
    }

public Q_SLOTS:
    Namespaces ReadAll(const QStringList &spaces)
    {
        say("ReadAll");
        Namespaces answer;
        for (auto it = _values.cbegin(); it != _values.cend(); ++it) {
            if (spaces.isEmpty() || spaces.contains(it.key())) {
                answer.insert(it.key(), it.value());
            }
        }
        return answer;
    }

    QDBusVariant ReadOne(const QString &space, const QString &key)
    {
        say("ReadOne");
        return QDBusVariant(_values.value(space).value(key));
    }

Q_SIGNALS:
    void SettingChanged(const QString &space, const QString &key, const QDBusVariant &value);

private:
    Namespaces _values;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    qDBusRegisterMetaType<Namespaces>();
    QObject portal;
    auto *settings = new Settings(&portal);
    settings->change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                     argc > 1 ? QString::fromLocal8Bit(argv[1]).toUInt() : 0u);
    settings->change(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("gtk-theme"),
                     QStringLiteral("Adwaita"));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        say("not on the bus");
        return 1;
    }

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char chunk[256];
        const ssize_t read = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (read <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(chunk, read);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QList<QByteArray> words = pending.left(end).trimmed().split(' ');
            pending.remove(0, end + 1);
            if (words.size() != 2) {
                continue;
            }
            if (words[0] == "color-scheme") {
                settings->change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                                 words[1].toUInt());
            } else if (words[0] == "gtk-theme") {
                settings->change(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("gtk-theme"),
                                 QString::fromUtf8(words[1]));
            }
            say("changed");
        }
    });
    say("ready");
    return QCoreApplication::exec();
}

#include "settings_portal.moc"
