#pragma once
// The screen's record of the addresses whose load started, printed for diagnosis.

#include "platform/web_view/web_uri.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace siteshell {

class PageHistory {
public:
    /// "onLoadStart: ADDRESS, INDEX, COUNT", printed before anything else of a load start.
    QString loadStartLine(const std::optional<platform::WebUri> &url) const;

    /// Records a load start and returns the console lines it prints: nothing without an address;
    /// otherwise the address is appended, becomes the newest position, and clears the back flag.
    QStringList record(const std::optional<platform::WebUri> &url);

    const QList<platform::WebUri> &entries() const { return _history; }
    int index() const { return _historyIndex; }
    bool isNavigatedBack() const { return _isNavigatedBack; }
    /// The back or the forward action ran: isNavigatedBack() holds until the next load start with
    /// an address.
    void markBackOrForward() { _isNavigatedBack = true; }

private:
    QList<platform::WebUri> _history;
    int _historyIndex = -1;
    bool _isNavigatedBack = false;
};

} // namespace siteshell
