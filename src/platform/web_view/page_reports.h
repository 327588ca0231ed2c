#pragma once
// Our scripts in the documents of the program's pages, and the marks by which they report back
// in a page's console.

#include <QString>
#include <QUrl>

#include <functional>

class QWebEngineProfile;

namespace siteshell::platform {

/// Gives every document of `profile`'s pages our scripts, before the page's own scripts run.
void addPageReportScripts(QWebEngineProfile *profile);

/// Starts the console lines by which our script in each document of a page (the top one and every
/// frame, in a script world that the pages' scripts cannot reach) reports what happened in that
/// document: the mark, the secret of the run (documentReportMark()), then
/// "<what> <1 for the top document, else 0> <the document's origin> <details>". What it reports:
/// - "press": the user pressed a key or a mouse button in the document;
/// - "follow <address>": the document follows or saves a link (the user's click on it, or its
///   script's `click()` on it);
/// - "open <1 when it keeps its opener, else 0> <address>": the document opens a window;
/// - "blocked <address>": the window it opened with `window.open` was refused by the engine's
///   blocker, which tells the program nothing of it.
/// The details of "follow", "open" and "blocked" come from the document's own script: they only
/// ever say what that document asks for.
inline constexpr char16_t kDocumentMark[] = u"\u2063siteshell:document ";

/// The start of a document's report: the mark, the secret of the run, and a space.
const QString &documentReportMark();

/// Starts the console line by which a page sets or clears its badge; followed by the secret of
/// the run (badgeReportMark()), which only a script of ours in the top document knows.
inline constexpr char16_t kBadgeMark[] = u"\u2063siteshell:badge ";

/// The start of a badge report: the mark, a secret made for this run, and a space. The secret
/// lives in a script world that the pages' scripts cannot reach, so a frame of another origin
/// that writes the mark to the console cannot pass for the page.
const QString &badgeReportMark();

/// Starts the console lines by which our script in each document (top and frames, in our own
/// world) reports what the document's screen capture does; followed by the secret of the run
/// (captureReportMark()), then "<the document's own random name> <1 for the top document, else 0>
/// <the document's origin> <what>", where what is "new" (a new top document, in place of all the
/// page's documents before it), "ask" (the document asks to capture the screen) or
/// "state <live tracks> <captures given>". The hook in the page's world that sees these speaks
/// to our world through an event named with the secret too.
inline constexpr char16_t kCaptureMark[] = u"\u2063siteshell:capture ";
const QString &captureReportMark();
/// The script that, run in our world of a document, has it stop every captured track it holds.
QString captureStopCommand();

/// Which top documents are the site's own, as the program's features know them: only their
/// reports of a blocked pop-up or of a window their script opens are taken. Until it is set, no
/// document is.
void setSiteDocumentRule(std::function<bool(const QUrl &url)> isSiteDocument);
/// Whether a top document at `url` is one of the site's own.
bool isSiteDocument(const QUrl &url);

} // namespace siteshell::platform
