#pragma once
// A failed load, as the web view component reports it to the error callback.

#include <QString>
#include <QUrl>

namespace siteshell::platform {

/// A failed load, as reported to the error callback.
struct WebResourceRequest {
    QUrl url;
    bool isForMainFrame = true;
};
struct WebResourceError {
    /// Why: the site could not be reached (no connection, no answer, no such host), its
    /// certificate was refused, the server answered with an error page of its own, or the load
    /// was given up on purpose (a stop, a download, a navigation replaced by another).
    enum class Kind { network, certificate, httpStatus, aborted, other };

    int code = 0;
    QString description;
    Kind kind = Kind::other;
};

} // namespace siteshell::platform
