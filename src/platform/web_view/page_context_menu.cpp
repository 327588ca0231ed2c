/*
 * Builds the right-click menu of a page from the view's last context-menu request and connects it,
 * together with printing, to the view. Installing fills in the page actions and hooks up the menu
 * signal, the page's print request and the print keys. Each right-click then builds a fresh menu,
 * whose entries depend on what was under the pointer. The callbacks hold the view through a
 * guarded pointer, because a menu or signal can outlast it.
 */
#include "platform/web_view/page_context_menu.h"

#include "platform/async/detached.h"
#include "platform/logging.h"
#include "platform/plugins/active_implementation.h"
#include "platform/ui/shortcuts.h"
#include "platform/url_launcher/url_launcher.h"
#include "platform/web_view/intercepting_page.h"
#include "platform/web_view/page_printing.h"
#include "platform/web_view/web_uri.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineHistory>
#include <QWebEngineView>

namespace siteshell::platform {
namespace {

void copyText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

// Takes the address by value so that the coroutine keeps its own copy: the caller does not wait,
// and a reference could dangle once the launch is suspended.
QCoro::Task<> launch(QUrl url)
{
    co_await ActiveImplementation<UrlLauncher>::get().launchUrl(url, LaunchMode::externalApplication);
}

/// Whether a browser is the program for `url`: only web addresses go there from the menu, never a
/// local file or another program's scheme that a page put in a link.
bool isWebAddress(const QUrl &url)
{
    // `QUrl` keeps schemes in lower case, so a link written with "HTTPS" matches too. An http
    // address without a host is turned down.
    return (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty();
}

/// Hands `url` to the user's browser; its result is not waited for.
void openInBrowser(const QUrl &url)
{
    startDetached(launch(url));
}

// The menu is the connection's context, so the callback goes away with it. `run` must hold a
// function if the entry is enabled, since triggering an empty one throws; `name` becomes the
// object name by which the entry can be found.
QAction *addAction(QMenu *menu, const QString &text, const char *name, std::function<void()> run, bool enabled = true)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setEnabled(enabled);
    QObject::connect(action, &QAction::triggered, menu, [run = std::move(run)] { run(); });
    return action;
}

QAction *addPageAction(QMenu *menu, QWebEngineView *view, const QString &text, const char *name,
                       QWebEnginePage::WebAction webAction)
{
    // The page is looked up when the entry is chosen, so the action goes to whatever page the view
    // holds then.
    return addAction(menu, text, name, [view = QPointer(view), webAction] {
        if (view) {
            view->page()->triggerAction(webAction);
        }
    });
}

/// "Search the web for “text”", with long selections shortened.
QString searchLabel(const QString &text)
{
    // Line breaks and runs of spaces become single spaces first, so the limit counts what the menu
    // really shows.
    QString shown = text.simplified();
    constexpr int kLongest = 32;
    if (shown.size() > kLongest) {
        // A selection of 40 characters is cut to 32 plus the ellipsis; if the 32nd is a space it
        // is trimmed, leaving 31 plus the ellipsis.
        shown = shown.left(kLongest).trimmed() + QChar(0x2026);
    }
    return u"Search the web for \u201C" + shown + u"\u201D";
}

} // namespace

// `actions` is a private copy: the gaps are filled in here, and the connections below capture the
// completed set. Callers that build the menu directly must supply back, forward and both print
// actions themselves.
void installPageMenuAndPrinting(QWebEngineView *view, PageMenuActions actions)
{
    const QPointer<QWebEngineView> guarded(view);
    // The caller's own back and forward are kept; the view's history is used only where none was
    // given.
    if (!actions.back) {
        actions.back = [guarded] {
            if (guarded)
                guarded->back();
        };
    }
    if (!actions.forward) {
        actions.forward = [guarded] {
            if (guarded)
                guarded->forward();
        };
    }
    // Unlike back and forward, printing and saving as PDF replace anything that the caller set.
    actions.print = [guarded] {
        if (guarded)
            printPage(guarded);
    };
    actions.saveAsPdf = [guarded] {
        if (guarded)
            savePageAsPdf(guarded);
    };
    // With this policy Qt emits the signal handled below instead of passing the event to the
    // view's own menu handler, so the engine's standard menu does not appear as well.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, view, [guarded, actions](const QPoint &position) {
        if (!guarded) {
            return;
        }
        // There is no menu without a request. `popup` returns at once, and the menu deletes itself
        // when it closes.
        if (QMenu *menu = buildPageContextMenu(guarded, actions, guarded)) {
            menu->popup(guarded->mapToGlobal(position));
        }
    });
    // The page's own `window.print()`: one preview for each action of the user in the page.
    QObject::connect(view, &QWebEngineView::printRequested, view, [guarded, print = actions.print] {
        auto *page = guarded ? qobject_cast<InterceptingPage *>(guarded->page()) : nullptr;
        // The activation is asked for once per print request, and a refusal ends here. A page of
        // another class has no such check and goes on to print; a view that is gone is caught
        // inside `print`.
        if (page && !page->takeActivationForPrint()) {
            qCInfo(lcWeb, "print without a user action refused");
            return;
        }
        print();
    });
    // The keys are the user's own action, so they call the print action directly, without the
    // activation check.
    addShortcut(view, {QKeySequence::Print}, actions.print, Qt::WindowShortcut);
}

LinkMenuActions linkMenuActions(const QUrl &link)
{
    // The order matters: web links get all four entries, script links are caught next, and what
    // remains, such as a mailto link or an http link without a host, may be opened and copied.
    // Without the middle test a script link would be offered for opening.
    if (isWebAddress(link)) {
        return {.open = true, .openInBrowser = true, .copy = true, .save = true};
    }
    // A script link would run in the page that the menu belongs to, whichever frame showed it.
    if (link.scheme() == u"javascript") {
        return {.copy = true};
    }
    return {.open = true, .copy = true};
}

QString webSearchAddress(const QString &text)
{
    // Encoding keeps the text inside the one parameter: "fish & chips" becomes
    // "fish%20%26%20chips", where a bare "&" would start another. The encoded bytes are plain
    // ASCII, so reading them as Latin-1 loses nothing.
    return u"https://duckduckgo.com/?q=" + QString::fromLatin1(QUrl::toPercentEncoding(text.simplified()));
}

// Adds sections from the most specific to the most general and returns early: a text field, a
// selection or a link ends the menu before the page's own entries. `view` must not be null.
QMenu *buildPageContextMenu(QWebEngineView *view, const PageMenuActions &actions, QWidget *parent)
{
    const QWebEngineContextMenuRequest *request = view->lastContextMenuRequest();
    if (!request) {
        return nullptr;
    }
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("pageContextMenu"));
    // The menu frees itself after closing, so the caller must not keep the pointer beyond that.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<QWebEngineView> guarded(view);
    const bool editable = request->isContentEditable();

    if (editable && !request->misspelledWord().isEmpty()) {
        const QStringList suggestions = request->spellCheckerSuggestions();
        for (const QString &suggestion : suggestions) {
            addAction(menu, suggestion, "spellingSuggestion", [guarded, suggestion] {
                if (guarded) {
                    guarded->page()->replaceMisspelledWord(suggestion);
                }
            });
        }
        if (suggestions.isEmpty()) {
            // A disabled entry cannot be triggered, so its empty callback is never run.
            addAction(menu, QStringLiteral("No spelling suggestions"), "noSpellingSuggestion", [] {}, false);
        }
        menu->addSeparator();
    }

    // The link, like the image address and the selection further down, is copied out of the
    // request, so the entries do not depend on the request when they are chosen later.
    const QUrl link = request->linkUrl();
    if (link.isValid() && !link.isEmpty()) {
        const LinkMenuActions offered = linkMenuActions(link);
        if (offered.open) {
            // Opened as a click on it would be: the routing decides where it goes.
            addAction(menu, QStringLiteral("Open link"), "openLink", [guarded, link] {
                if (guarded) {
                    guarded->page()->load(link);
                }
            });
        }
        if (offered.openInBrowser) {
            addAction(menu, QStringLiteral("Open link in browser"), "openLinkInBrowser",
                      [link] { openInBrowser(link); });
        }
        if (offered.copy) {
            addAction(menu, QStringLiteral("Copy link address"), "copyLinkAddress",
                      [link] { copyText(addressText(link)); });
        }
        if (offered.save) {
            addAction(menu, QStringLiteral("Save link as download"), "saveLink", [guarded, link] {
                if (!guarded) {
                    return;
                }
                // An `InterceptingPage` has its own way to download at the user's wish; other
                // pages use the engine's plain download.
                if (auto *page = qobject_cast<InterceptingPage *>(guarded->page())) {
                    page->downloadForTheUser(link);
                } else {
                    guarded->page()->download(link);
                }
            });
        }
        // May end up last in the menu: `QMenu` by default hides separators at its ends and merges
        // neighbouring ones, so no check for a following section is needed.
        menu->addSeparator();
    }

    // Independent of the link section: a linked image gets both sets of entries, while an image
    // without a link goes on to the page's entries below.
    if (request->mediaType() == QWebEngineContextMenuRequest::MediaTypeImage) {
        const QUrl image = request->mediaUrl();
        addPageAction(menu, view, QStringLiteral("Copy image"), "copyImage", QWebEnginePage::CopyImageToClipboard);
        addPageAction(menu, view, QStringLiteral("Save image"), "saveImage", QWebEnginePage::DownloadImageToDisk);
        addAction(menu, QStringLiteral("Copy image address"), "copyImageAddress",
                  [image] { copyText(addressText(image)); });
        menu->addSeparator();
    }

    if (editable) {
        addPageAction(menu, view, QStringLiteral("Undo"), "undo", QWebEnginePage::Undo);
        addPageAction(menu, view, QStringLiteral("Redo"), "redo", QWebEnginePage::Redo);
        menu->addSeparator();
        addPageAction(menu, view, QStringLiteral("Cut"), "cut", QWebEnginePage::Cut);
        addPageAction(menu, view, QStringLiteral("Copy"), "copy", QWebEnginePage::Copy);
        addPageAction(menu, view, QStringLiteral("Paste"), "paste", QWebEnginePage::Paste);
        menu->addSeparator();
        addPageAction(menu, view, QStringLiteral("Select all"), "selectAll", QWebEnginePage::SelectAll);
        // Ends here even when text is selected in the field, so a text field offers no web search
        // and no page entries.
        return menu;
    }

    const QString selection = request->selectedText();
    // A selection of nothing but spaces counts as none.
    if (!selection.trimmed().isEmpty()) {
        addPageAction(menu, view, QStringLiteral("Copy"), "copy", QWebEnginePage::Copy);
        // The address is already encoded, so it is parsed strictly, without the repairs that
        // tolerant parsing makes.
        addAction(menu, searchLabel(selection), "searchTheWeb",
                  [selection] { openInBrowser(QUrl(webSearchAddress(selection), QUrl::StrictMode)); });
        return menu;
    }
    if (link.isValid() && !link.isEmpty()) {
        return menu;
    }

    QWebEngineHistory *history = view->history();
    // Whether back and forward are enabled is decided once, while the menu is built.
    addAction(menu, QStringLiteral("Back"), "back", actions.back, history->canGoBack());
    addAction(menu, QStringLiteral("Forward"), "forward", actions.forward, history->canGoForward());
    addPageAction(menu, view, QStringLiteral("Reload"), "reload", QWebEnginePage::Reload);
    menu->addSeparator();
    addAction(menu, QStringLiteral("Print\u2026"), "print", actions.print);
    addAction(menu, QStringLiteral("Save as PDF\u2026"), "saveAsPdf", actions.saveAsPdf);
    menu->addSeparator();
    // Copied now, so both entries below keep to the page that was right-clicked even if the view
    // moves on while the menu is open.
    const QUrl page = view->url();
    addAction(menu, QStringLiteral("Copy page address"), "copyPageAddress", [page] { copyText(addressText(page)); });
    if (isWebAddress(page)) {
        addAction(menu, QStringLiteral("Open page in browser"), "openPageInBrowser", [page] { openInBrowser(page); });
    }
    if (actions.siteSettings) {
        menu->addSeparator();
        addAction(menu, QStringLiteral("Site settings\u2026"), "siteSettings", actions.siteSettings);
    }
    return menu;
}

} // namespace siteshell::platform
