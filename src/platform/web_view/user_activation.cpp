/*
 * Answers, against the time it is given, what the last press still permits. A new press or a new
 * document replaces the whole object, so the claimed origin and what was taken go with the old
 * press. The questions that take something also spend it: a yes is recorded at once.
 */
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

void UserActivation::receivedBy(const QString &origin, bool topDocument, qint64 at)
{
    if (!isActive(at)) {
        return;
    }
    if (_origin && (*_origin != origin || _topDocument != topDocument)) {
        _origin = QString(); // one press, two documents: it is neither's
        _topDocument = false;
        return;
    }
    _origin = origin;
    _topDocument = topDocument;
}

bool UserActivation::receivedByOrigin(const QString &origin) const
{
    return _origin && !_origin->isEmpty() && *_origin != u"null" && *_origin == origin;
}

bool UserActivation::takeForDownload(qint64 at)
{
    // The burst runs from its first download, not from the press: with a press at 0 and a first
    // download at 4900, two more pass until 7899, when the press itself has lapsed.
    if (_downloadBurstStart) {
        return at - *_downloadBurstStart < kDownloadBurstMs && ++_downloadsTaken <= kMostDownloads;
    }
    if (!isActive(at)) {
        return false;
    }
    _downloadBurstStart = at;
    _downloadsTaken = 1;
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
