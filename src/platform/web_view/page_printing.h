#pragma once
// Printing a page (Ctrl+P, the menu's "Print…", the page's `window.print()`) through the system's
// print dialog with a preview, and saving it as a PDF file.

#include <QString>

#include <functional>

class QWebEngineView;

namespace siteshell::platform {

/// Shows the print dialog for a view; the system's own unless a test puts its stand-in.
using PrintPresenter = std::function<void(QWebEngineView *view)>;
void setPrintPresenter(PrintPresenter presenter);

/// Asks the user to print the view's page; the window stays usable meanwhile.
void printPage(QWebEngineView *view);

/// Asks where to save the page as a PDF (the download folder and the page's title first), then
/// writes it and says how that went.
void savePageAsPdf(QWebEngineView *view);

/// The file name the page's title suggests for its PDF ("Order 1057.pdf"; "page.pdf" without one).
QString pdfFileName(const QString &title);

} // namespace siteshell::platform
