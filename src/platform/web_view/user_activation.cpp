#include "platform/web_view/user_activation.h"

#include <QDeadlineTimer>

namespace siteshell::platform {

qint64 UserActivation::now()
{
    return QDeadlineTimer::current(Qt::PreciseTimer).deadline();
}

void UserActivation::press(qint64 at)
{
    *this = UserActivation();
    _pressedAt = at;
}

void UserActivation::end()
{
    *this = UserActivation();
}

bool UserActivation::isActive(qint64 at) const
{
    return _pressedAt && at - *_pressedAt >= 0 && at - *_pressedAt < kSpanMs;
}

std::optional<qint64> UserActivation::pressedAt(qint64 at) const
{
    return isActive(at) ? _pressedAt : std::nullopt;
}

bool UserActivation::takeForDownload(qint64 at)
{
    if (_downloadBurstStart) {
        return at - *_downloadBurstStart < kDownloadBurstMs;
    }
    if (!isActive(at)) {
        return false;
    }
    _downloadBurstStart = at;
    return true;
}

bool UserActivation::takeForLaunch(qint64 at)
{
    if (!isActive(at) || _launchTaken) {
        return false;
    }
    _launchTaken = true;
    return true;
}

bool UserActivation::takeForPrint(qint64 at)
{
    if (!isActive(at) || _printTaken) {
        return false;
    }
    _printTaken = true;
    return true;
}

} // namespace siteshell::platform
