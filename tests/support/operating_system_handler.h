#pragma once
// Stands in for the operating system's handlers of non-web addresses (QDesktopServices::setUrlHandler).

#include <QList>
#include <QObject>
#include <QUrl>

namespace siteshell::testing {

class OperatingSystemHandler : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void openUrl(const QUrl &url) { opened.append(url); }
};

} // namespace siteshell::testing
