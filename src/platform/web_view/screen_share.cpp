// A page's screen sharing, from the engine's request to the end of what the user gave.
//
// The engine first asks which screen or window to capture (desktopMediaRequested), and only
// after that choice asks for the grant (permissionRequested with a desktop capture type) for the
// origin of the document that called getDisplayMedia. It offers no way to end a capture it has
// given, nor to learn that one has ended: our hook in each document keeps the tracks it gives
// and reports, through a channel named with the run's secret, how many are live; a capture that
// the hook has not seen asked for is refused.

#include "platform/web_view/screen_share.h"

#include "platform/logging.h"
#include "platform/ui/host_text.h"
#include "platform/ui/window_dialog.h"
#include "platform/web_view/page_reports.h"
#include "platform/web_view/screen_share_chooser.h"

#include <QAbstractListModel>
#include <QWebEngineFrame>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace siteshell::platform {
namespace {

/// How long a document's word that it asks stands for the engine's request that follows it.
constexpr qint64 kAskSpanMs = 5000;
/// How long the engine's request waits for that word (the two come by different ways).
constexpr int kAskWaitMs = 1000;
/// How long the user's choice waits for the engine's grant request.
constexpr qint64 kChoiceSpanMs = 10'000;
/// How long the page's documents have to stop what they hold before the page loses its document.
constexpr int kStopDeadlineMs = 2500;
constexpr qsizetype kMostAsks = 16;

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return !a.host().isEmpty() && a.scheme() == b.scheme() && a.host() == b.host() &&
           a.port(a.scheme() == u"https" ? 443 : 80) == b.port(b.scheme() == u"https" ? 443 : 80);
}

void forEachFrame(const QWebEngineFrame &frame, const std::function<void(QWebEngineFrame)> &act)
{
    act(frame);
    const QList<QWebEngineFrame> children = frame.children();
    for (const QWebEngineFrame &child : children) {
        forEachFrame(child, act);
    }
}

} // namespace

ScreenShare::ScreenShare(QWebEnginePage *page, std::function<bool()> userActed)
    : QObject(page), _page(page), _userActed(std::move(userActed))
{
    _clock.start();
    // The engine refuses every capture unless this is on; our chooser decides instead.
    page->settings()->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, true);
    connect(page, &QWebEnginePage::desktopMediaRequested, this, &ScreenShare::onDesktopMediaRequested);
    connect(page, &QWebEnginePage::loadingChanged, this, &ScreenShare::onLoadingChanged);
    connect(page, &QWebEnginePage::renderProcessTerminated, this, &ScreenShare::documentsGone);
    _waitForAsk.setSingleShot(true);
    _waitForAsk.setInterval(kAskWaitMs);
    connect(&_waitForAsk, &QTimer::timeout, this, &ScreenShare::decide);
    _stopDeadline.setSingleShot(true);
    _stopDeadline.setInterval(kStopDeadlineMs);
    connect(&_stopDeadline, &QTimer::timeout, this, [this] {
        if (isSharing()) {
            // What the hook does not hold (a capture it did not see given, a document that does
            // not answer) ends only with the documents themselves.
            qCInfo(lcWeb).noquote() << u"screen sharing ended by reloading the page: " + hostText(_page->url());
            _endingDocuments = true;
            _page->triggerAction(QWebEnginePage::Reload);
        }
    });
}

ScreenShare::~ScreenShare()
{
    // A request left unanswered would share the first screen when it goes.
    if (_chooser) {
        _chooser->done(WindowDialog::rejected);
    }
    if (_request) {
        std::exchange(_request, std::nullopt)->cancel();
    }
    delete _bar.data();
}

bool ScreenShare::takeReport(const QString &message)
{
    const QString &mark = captureReportMark();
    if (!message.startsWith(mark)) {
        return false;
    }
    const QList<QStringView> parts = QStringView(message).mid(mark.size()).split(u' ');
    if (parts.size() < 4 || (parts.at(1) != u"1" && parts.at(1) != u"0")) {
        return true;
    }
    const qint64 now = _clock.elapsed();
    if (parts.at(3) == u"new" && parts.size() == 4 && parts.at(1) == u"1") {
        // A new top document: the page's documents before it are gone, with all they held.
        documentsGone();
    } else if (parts.at(3) == u"ask" && parts.size() == 4) {
        _asks.removeIf([now](const Ask &ask) { return now - ask.at > kAskSpanMs; });
        if (_asks.size() < kMostAsks) {
            _asks.append({parts.at(2).toString(), parts.at(1) == u"1", now});
        }
        if (_request && !_chooser) {
            decide();
        }
    } else if (parts.at(3) == u"state" && parts.size() == 6) {
        _documents.insert(parts.at(0).toString(), {parts.at(4).toInt(), parts.at(5).toInt()});
        updateSharing();
    }
    return true;
}

void ScreenShare::onDesktopMediaRequested(const QWebEngineDesktopMediaRequest &request)
{
    if (_request || _chooser) {
        // One question at a time.
        qCInfo(lcWeb).noquote() << u"screen capture refused: " + hostText(_page->url());
        request.cancel();
        return;
    }
    _request = request;
    _requestAt = _clock.elapsed();
    decide();
    if (_request && !_chooser) {
        _waitForAsk.start();
    }
}

void ScreenShare::decide()
{
    if (!_request || _chooser) {
        return;
    }
    const qint64 now = _clock.elapsed();
    _asks.removeIf([now](const Ask &ask) { return now - ask.at > kAskSpanMs; });
    if (_asks.isEmpty()) {
        if (now - _requestAt >= kAskWaitMs) {
            // A document that our hook did not see ask: nothing it got could be known or ended.
            refuse(hostText(_page->url()));
        }
        return;
    }
    _waitForAsk.stop();
    const Ask ask = _asks.takeFirst();
    const QUrl origin(ask.origin);
    // Only the site's own origins may ask at all.
    if (!isSiteDocument(origin)) {
        refuse(ask.origin);
        return;
    }
    // Our chooser comes up only in answer to the user, never on a page's own schedule.
    if (!_userActed()) {
        refuse(ask.origin);
        return;
    }
    QWebEngineView *view = QWebEngineView::forPage(_page);
    if (!view || !view->window()->isVisible()) {
        refuse(ask.origin); // nobody to ask
        return;
    }
    const QPointer<ScreenShare> self(this);
    _chooser = chooseScreenShare(view->window(), hostText(origin), _request->screensModel(), _request->windowsModel(),
                                 [self, origin](std::optional<ScreenShareChoice> choice) {
                                     if (!self || !self->_request) {
                                         return;
                                     }
                                     const QWebEngineDesktopMediaRequest request =
                                         *std::exchange(self->_request, std::nullopt);
                                     if (!choice) {
                                         request.cancel();
                                         return;
                                     }
                                     self->_choice = {origin, self->_clock.elapsed()};
                                     self->_choiceIsWindow = choice->isWindow;
                                     if (choice->isWindow) {
                                         request.selectWindow(request.windowsModel()->index(choice->row, 0));
                                     } else {
                                         request.selectScreen(request.screensModel()->index(choice->row, 0));
                                     }
                                 });
}

void ScreenShare::refuse(const QString &who)
{
    qCInfo(lcWeb).noquote() << u"screen capture refused: " + who;
    _waitForAsk.stop();
    if (_request) {
        std::exchange(_request, std::nullopt)->cancel();
    }
}

bool ScreenShare::takeChoice(const QUrl &origin)
{
    const std::optional<Choice> choice = std::exchange(_choice, std::nullopt);
    return choice && _clock.elapsed() - choice->at <= kChoiceSpanMs && sameOrigin(choice->origin, origin);
}

void ScreenShare::granted(const QUrl &origin)
{
    ++_given;
    _sharedOrigin = origin;
    _sharesAWindow = _choiceIsWindow;
    updateSharing();
}

void ScreenShare::stop()
{
    forEachFrame(_page->mainFrame(), [](QWebEngineFrame frame) {
        frame.runJavaScript(captureStopCommand(), QWebEngineScript::ApplicationWorld);
    });
    _stopDeadline.start();
}

void ScreenShare::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        // The page goes elsewhere: its question goes with it.
        if (_chooser) {
            _chooser->done(WindowDialog::rejected);
        } else if (_request) {
            refuse(hostText(_page->url()));
        }
        return;
    }
    // The reload that ended the documents has a new one in their place.
    if (_endingDocuments && info.status() != QWebEngineLoadingInfo::LoadStoppedStatus) {
        _endingDocuments = false;
        documentsGone();
    }
}

void ScreenShare::documentsGone()
{
    _documents.clear();
    _given = 0;
    _asks.clear();
    updateSharing();
}

void ScreenShare::updateSharing()
{
    int live = 0;
    int given = 0;
    for (const DocumentCapture &document : std::as_const(_documents)) {
        live += document.live;
        given += document.given;
    }
    // Sharing goes on while a document holds a live track, and while a capture the engine gave
    // has not yet reached (or never reached) a document that reports it.
    const bool sharing = _given > 0 && (live > 0 || given < _given);
    if (sharing == isSharing()) {
        return;
    }
    if (sharing) {
        QWebEngineView *view = QWebEngineView::forPage(_page);
        if (!view) {
            return;
        }
        const QPointer<ScreenShare> self(this);
        _bar = new ScreenShareBar(view, hostText(_sharedOrigin), _sharesAWindow, [self] {
            if (self) {
                self->stop();
            }
        });
    } else {
        _stopDeadline.stop();
        delete _bar.data();
        qCInfo(lcWeb).noquote() << u"screen sharing ended: " + hostText(_sharedOrigin);
    }
    Q_EMIT sharingChanged(sharing);
}

} // namespace siteshell::platform
