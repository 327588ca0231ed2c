#pragma once
// The marks by which the scripts of the program's browser profile report back in a page's console
// (the profile itself is declared with the component, in web_view.h).

#include <QString>

namespace siteshell::platform {

/// Starts the console line by which a page's blocked window is reported; the engine tells the
/// program nothing of the windows its blocker refuses.
inline constexpr char16_t kPopupBlockedMark[] = u"\u2063siteshell:popup-blocked ";

/// The console line by which a page's script says that it opens a window with `window.open` and
/// keeps it as its opener (a sign-in pop-up that answers it): the window the engine asks for next
/// is such a window. A page that writes it itself only keeps a window of its own in the program.
inline constexpr char16_t kScriptOpensWindowMark[] = u"\u2063siteshell:script-opens-window";

/// Starts the console line by which a page sets or clears its badge; followed by the secret of
/// the run (badgeReportMark()), which only a script of ours in the top document knows.
inline constexpr char16_t kBadgeMark[] = u"\u2063siteshell:badge ";

/// The start of a badge report: the mark, a secret made for this run, and a space. The secret
/// lives in a script world that the pages' scripts cannot reach, so a frame of another origin
/// that writes the mark to the console cannot pass for the page.
const QString &badgeReportMark();

} // namespace siteshell::platform
