#include "platform/web_view/page_printing.h"

#include "platform/downloads/downloads.h"
#include "platform/ui/overlays.h"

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

/// Closes `dialog` when `window` closes or hides.
class ClosesWithWindow final : public QObject {
public:
    ClosesWithWindow(QWidget *dialog, QWidget *window) : QObject(dialog), _dialog(dialog)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Close || event->type() == QEvent::Hide) {
            _dialog->close();
        }
        return false;
    }

private:
    QWidget *_dialog;
};

void closeWithWindow(QWidget *dialog, QWidget *window)
{
    new ClosesWithWindow(dialog, window);
}

/// The system's dialog: a preview of the page, from which the user prints (or, on most systems,
/// prints to a PDF file). It is deleted when it closes.
void showPrintPreview(QWebEngineView *view)
{
    // One at a time for a window: a page that asks again (in a loop, say) gets the open one.
    if (auto *open = view->window()->findChild<QPrintPreviewDialog *>(QStringLiteral("printPreview"),
                                                                      Qt::FindDirectChildrenOnly)) {
        open->raise();
        return;
    }
    QWidget *window = view->window();
    auto *preview = new QPrintPreviewDialog(window);
    preview->setObjectName(QStringLiteral("printPreview"));
    preview->setAttribute(Qt::WA_DeleteOnClose);
    // A window of its own that blocks nothing (a modal one would keep the page's window from
    // closing), and that goes when the page's window closes.
    preview->setWindowModality(Qt::NonModal);
    closeWithWindow(preview, window);
    QObject::connect(preview, &QPrintPreviewDialog::paintRequested, view, [view](QPrinter *printer) {
        // The preview wants its pages drawn now; the engine draws them later: wait for it. The
        // printer belongs to the dialog, which lives until it is closed.
        QEventLoop drawn;
        QObject::connect(view, &QWebEngineView::printFinished, &drawn, &QEventLoop::quit);
        view->print(printer);
        drawn.exec();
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
    } else {
        showPrintPreview(view);
    }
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
    auto *dialog = new QFileDialog(view->window(), QStringLiteral("Save as PDF"), suggested,
                                   QStringLiteral("PDF files (*.pdf)"));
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
        guarded->printToPdf(path, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                              QPageLayout::Millimeter));
    });
    dialog->open();
}

} // namespace siteshell::platform
