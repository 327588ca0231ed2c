#include "platform/web_view/page_printing.h"

#include "platform/downloads/download_keeper.h"
#include "platform/downloads/download_names.h"
#include "platform/ui/message_bar.h"

#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageLayout>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWebEngineView>

namespace siteshell::platform {
namespace {

PrintPresenter &presenter()
{
    static PrintPresenter installed;
    return installed;
}

/// Ties a print preview to the page's window: the preview goes when the window closes or hides.
/// While the engine draws the preview's pages (in a local event loop, inside the preview's own
/// call), a close of the window waits until the drawing is done, so that neither the window nor
/// the preview is deleted under the calls that wait for it.
class PreviewOfWindow final : public QObject {
public:
    PreviewOfWindow(QPrintPreviewDialog *preview, QWidget *window)
        : QObject(preview), _preview(preview), _window(window)
    {
        window->installEventFilter(this);
    }

    void startDrawing() { _drawing = true; }

    void endDrawing()
    {
        _drawing = false;
        if (_windowWentMeanwhile) {
            // After the preview's own call has returned.
            QMetaObject::invokeMethod(_preview, &QWidget::close, Qt::QueuedConnection);
        }
        if (_closeWindowAfterwards && _window) {
            QMetaObject::invokeMethod(_window, &QWidget::close, Qt::QueuedConnection);
        }
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Close && event->type() != QEvent::Hide) {
            return false;
        }
        if (!_drawing) {
            _preview->close();
            return false;
        }
        _windowWentMeanwhile = true;
        if (event->type() == QEvent::Close) {
            _closeWindowAfterwards = true;
            event->ignore();
            return true;
        }
        return false;
    }

private:
    QPrintPreviewDialog *_preview;
    QPointer<QWidget> _window;
    bool _drawing = false;
    bool _windowWentMeanwhile = false;
    bool _closeWindowAfterwards = false;
};

/// The system's dialog: a preview of the page, from which the user prints (or, on most systems,
/// prints to a PDF file). It is deleted when it closes.
void showPrintPreview(QWebEngineView *view)
{
    // One at a time for a window: a page that asks again (in a loop, say) gets the open one.
    QWidget *window = view->window();
    if (auto *open =
            window->findChild<QPrintPreviewDialog *>(QStringLiteral("printPreview"), Qt::FindDirectChildrenOnly)) {
        open->raise();
        return;
    }
    auto *preview = new QPrintPreviewDialog(window);
    preview->setObjectName(QStringLiteral("printPreview"));
    preview->setAttribute(Qt::WA_DeleteOnClose);
    // A window of its own that blocks nothing (a modal one would keep the page's window from
    // closing), and that goes when the page's window closes.
    preview->setWindowModality(Qt::NonModal);
    auto *tie = new PreviewOfWindow(preview, window);
    QObject::connect(preview, &QPrintPreviewDialog::paintRequested, tie,
                     [tie, view = QPointer<QWebEngineView>(view)](QPrinter *printer) {
                         if (!view) {
                             return;
                         }
                         // The preview wants its pages drawn now; the engine draws them later: wait
                         // for it. The printer belongs to the dialog, which lives until it is closed.
                         QEventLoop drawn;
                         QObject::connect(view, &QWebEngineView::printFinished, &drawn, &QEventLoop::quit);
                         QObject::connect(view, &QObject::destroyed, &drawn, &QEventLoop::quit);
                         tie->startDrawing();
                         view->print(printer);
                         drawn.exec();
                         tie->endDrawing();
                     });
    preview->show(); // open() would make it modal
}

} // namespace

void setPrintPresenter(PrintPresenter installed)
{
    presenter() = std::move(installed);
}

void printPage(QWebEngineView *view)
{
    if (presenter()) {
        presenter()(view);
        return;
    }
    // A turn later: the page's own request (`window.print()`) has returned by then, before the
    // preview waits for the engine to draw.
    QMetaObject::invokeMethod(
        view,
        [view = QPointer(view)] {
            if (view)
                showPrintPreview(view);
        },
        Qt::QueuedConnection);
}

QString pdfFileName(const QString &title)
{
    const QString name = safeDownloadFileName(title.simplified());
    return (name == u"download" ? QStringLiteral("page") : name) + u".pdf";
}

void savePageAsPdf(QWebEngineView *view)
{
    const QString suggested = QDir(downloadFolder()).filePath(pdfFileName(view->title()));
    const QPointer<QWebEngineView> guarded(view);
    auto *dialog =
        new QFileDialog(view->window(), QStringLiteral("Save as PDF"), suggested, QStringLiteral("PDF files (*.pdf)"));
    dialog->setObjectName(QStringLiteral("savePdfDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    QObject::connect(dialog, &QFileDialog::fileSelected, view, [guarded](const QString &path) {
        if (!guarded) {
            return;
        }
        auto *connection = new QMetaObject::Connection;
        *connection = QObject::connect(guarded, &QWebEngineView::pdfPrintingFinished, guarded,
                                       [guarded, connection](const QString &written, bool success) {
                                           QObject::disconnect(*connection);
                                           delete connection;
                                           const QString name = QFileInfo(written).fileName();
                                           MessageBar::show(guarded, success ? QString(u"Saved " + name)
                                                                             : QString(u"Could not save " + name));
                                       });
        guarded->printToPdf(path, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                              QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    });
    dialog->open();
}

} // namespace siteshell::platform
