#pragma once
// Runs the stand-in desktop settings portal (support/settings_portal.cpp) on the test's session
// bus and changes the desktop through it.

#include <QByteArray>
#include <QProcess>
#include <QTest>

namespace siteshell::testing {

/// The portal is on the bus from construction, with the appearance's `colorScheme` (0 none,
/// 1 dark, 2 light), until destruction.
class SettingsPortal {
public:
    explicit SettingsPortal(uint colorScheme)
    {
        _process.start(QStringLiteral(SITESHELL_SETTINGS_PORTAL), {QString::number(colorScheme)});
        _ready = waitFor("ready");
    }
    SettingsPortal(const SettingsPortal &) = delete;
    SettingsPortal &operator=(const SettingsPortal &) = delete;

    /// Whether the portal came onto the bus within a few seconds.
    bool isReady() const { return _ready; }

    /// Changes one setting ("color-scheme 1", "gtk-theme Adwaita-dark"); true once announced.
    bool change(const QByteArray &line)
    {
        _process.write(QByteArray(line + '\n'));
        return waitFor("changed");
    }

    /// Everything the portal said so far (its readiness, the calls it answered, the changes).
    const QByteArray &said()
    {
        _said += _process.readAllStandardOutput();
        return _said;
    }

    ~SettingsPortal()
    {
        _process.closeWriteChannel();
        if (!_process.waitForFinished(5'000)) {
            _process.kill();
            _process.waitForFinished();
        }
    }

private:
    bool waitFor(const QByteArray &line)
    {
        const qsizetype from = _said.size();
        for (int waited = 0; waited < 10'000; waited += 20) {
            _said += _process.readAllStandardOutput();
            if (_said.indexOf(QByteArray(line + '\n'), from) >= 0) {
                return true;
            }
            _process.waitForReadyRead(20);
        }
        return false;
    }

    QProcess _process;
    QByteArray _said;
    bool _ready = false;
};

} // namespace siteshell::testing
