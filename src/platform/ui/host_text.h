#pragma once
// How a host is named to the user in every question and message of ours.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

class QFontMetrics;

namespace siteshell::platform {

/// The host of `url` as the user is shown it: international names in their ASCII form, so that a
/// look-alike name shows as "xn--...", and the port when the address names one
/// ("xn--pple-43d.com", "127.0.0.1:8080"). Empty when the address has no host.
QString hostText(const QUrl &url);

/// `host` (as hostText gives it) shortened from its start so that it fits `width` pixels of
/// `metrics`: whole labels give way first ("…verify-session.evil.example"), so that the end that
/// says whose host it is stays; only when not even the last label fits is that cut too, still
/// from the start. Never cut at its end: a host shortened there names another site.
QString elidedHost(QStringView host, const QFontMetrics &metrics, int width);

/// The same within a count of characters, for text that a font of ours does not draw (the
/// desktop's notifications).
QString elidedHost(QStringView host, qsizetype mostCharacters);

/// The widest a host may be drawn inside a sentence of ours (a question, a dialog's title, a
/// bar), in pixels: less than the narrowest of them (a dialog's text is 372 pixels wide), so that
/// the words around it stay on their lines.
inline constexpr int kHostInSentenceWidth = 280;

/// `sentence` with each of `hosts` in it shortened from its start to kHostInSentenceWidth pixels
/// of `metrics` (the font the sentence is drawn in). Show the full sentence as the tooltip and
/// the accessible name wherever the result differs from it.
QString withHostsShortened(QString sentence, const QStringList &hosts, const QFontMetrics &metrics);

} // namespace siteshell::platform
