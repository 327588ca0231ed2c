/*
 * Shows a window's running downloads as rows of fixed height in a bar near its bottom edge. add()
 * makes a row that follows its download's signals and leaves the layout once the download ends.
 * The layout is also the record of how many rows there are: place() takes the panel's height from
 * it and hides the panel at zero, so rows must enter or leave the layout before place() runs.
 */
#include "platform/downloads/downloads_panel.h"

#include "platform/ui/label_style.h"
#include "platform/ui/material_icons.h"
#include "platform/ui/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace siteshell::platform {
namespace {

constexpr int kPanelWidth = 360;
constexpr int kRowHeight = 56;
/// Above the place where messages appear, so that both can be read.
constexpr int kPanelBottomMargin = 64;

// Uses powers of 1000 and a fixed locale, so 1500000 gives "1.5 MB" whatever the system language.
QString sizeText(qint64 bytes)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

class DownloadRow final : public QWidget {
public:
    DownloadRow(QWebEngineDownloadRequest *download, const QString &fileName, QWidget *parent)
        : QWidget(parent), _download(download), _name(fileName)
    {
        setFixedHeight(kRowHeight);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 6, 4, 6);
        auto *column = new QVBoxLayout;
        column->setSpacing(4);
        _label = makeLabel(fileName, 13, QColor(Qt::white));
        _progress = new QProgressBar;
        _progress->setObjectName(QStringLiteral("downloadProgress"));
        _progress->setTextVisible(false);
        _progress->setFixedHeight(6);
        column->addWidget(_label);
        column->addWidget(_progress);
        row->addLayout(column, 1);
        auto *cancel = new IconButton(MaterialIcon::close, QColor(Qt::white));
        cancel->setObjectName(QStringLiteral("downloadCancel"));
        cancel->setToolTip(QStringLiteral("Cancel download"));
        cancel->setAccessibleName(QStringLiteral("Cancel download"));
        row->addWidget(cancel);

        // Only asks the download to stop; the row goes when the resulting state change reaches the
        // handler set up in add().
        connect(cancel, &IconButton::clicked, download, &QWebEngineDownloadRequest::cancel);
        connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, this, &DownloadRow::showProgress);
        connect(download, &QWebEngineDownloadRequest::totalBytesChanged, this, &DownloadRow::showProgress);
        showProgress();
    }

private:
    void showProgress()
    {
        // Runs only from the constructor and the download's own signals, so `_download` is set
        // here.
        const qint64 total = _download->totalBytes();
        const qint64 received = _download->receivedBytes();
        // A total of zero or less takes the other branch, which also keeps the division below from
        // dividing by zero.
        if (total > 0) {
            _progress->setRange(0, 1000);
            // Scaled to thousandths because the bar takes int while byte counts are 64-bit.
            // Multiplying first keeps the fraction: 3000000 of 4000000 gives 750.
            _progress->setValue(int(received * 1000 / total));
            _label->setText(_name + u"  ·  " + sizeText(received) + u" of " + sizeText(total));
        } else {
            _progress->setRange(0, 0); // size unknown: a running bar
            _label->setText(_name + u"  ·  " + sizeText(received));
        }
    }

    QPointer<QWebEngineDownloadRequest> _download;
    QString _name;
    QLabel *_label;
    QProgressBar *_progress;
};

} // namespace

// Completed, cancelled and interrupted downloads all count as ended.
bool downloadHasEnded(QWebEngineDownloadRequest::DownloadState state)
{
    return state != QWebEngineDownloadRequest::DownloadRequested &&
           state != QWebEngineDownloadRequest::DownloadInProgress;
}

DownloadsPanel *DownloadsPanel::of(QWidget *window)
{
    // Direct children only, so a panel belonging to a widget nested in `window` is not taken for
    // this one.
    if (auto *panel = window->findChild<DownloadsPanel *>(QString(), Qt::FindDirectChildrenOnly)) {
        return panel;
    }
    return new DownloadsPanel(window);
}

DownloadsPanel::DownloadsPanel(QWidget *window) : QWidget(window)
{
    setObjectName(QStringLiteral("downloadsPanel"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"#downloadsPanel { background: " + colors::styleSheetColor(colors::darkBar) +
                  u"; border-radius: 4px; }");
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    window->installEventFilter(this);
    hide();
}

void DownloadsPanel::add(QWebEngineDownloadRequest *download, const QString &fileName)
{
    const QString rowName = u"download-" + QString::number(download->id());
    // A download added again under the same id replaces its row. Deleting the old one at once also
    // drops its signal connections.
    if (QWidget *old = findChild<QWidget *>(rowName, Qt::FindDirectChildrenOnly)) {
        layout()->removeWidget(old);
        delete old;
    }
    auto *row = new DownloadRow(download, fileName, this);
    row->setObjectName(rowName);
    layout()->addWidget(row);
    connect(download, &QWebEngineDownloadRequest::stateChanged, row,
            [this, row](QWebEngineDownloadRequest::DownloadState state) {
                if (!downloadHasEnded(state)) {
                    return;
                }
                // Deferred because this handler runs with the row as its context. The row leaves
                // the layout right away, so place() no longer counts it.
                row->deleteLater();
                layout()->removeWidget(row);
                place();
            });
    place();
}

void DownloadsPanel::place()
{
    const int count = layout()->count();
    if (count == 0) {
        hide();
        return;
    }
    QWidget *window = parentWidget();
    // Leaves 8 pixels on each side in narrow windows. In an 800 by 600 window, two rows give a 360
    // by 112 panel at x 220, y 424.
    const int width = qMin(kPanelWidth, window->width() - 16);
    const int height = count * kRowHeight;
    setGeometry((window->width() - width) / 2, window->height() - kPanelBottomMargin - height, width, height);
    show();
    raise();
}

bool DownloadsPanel::eventFilter(QObject *watched, QEvent *event)
{
    // No layout of the window manages the panel, so it has to follow size changes here.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace siteshell::platform
