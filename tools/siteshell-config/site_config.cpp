/*
 * Turns the facts gathered from a site's page and manifest into a configuration document, with the
 * names, identifiers and icon candidates a build needs, and writes the matching build and package
 * commands as text. buildSiteConfig() drives it in a fixed order: name and home address come
 * first, because the app ID, executable name, menus and origin checks rest on them. Manifest
 * values are preferred and the page's own fill the gaps. Unusable site data does not stop the
 * work: a default or an omission takes its place, mostly with a line in the notes. Links to
 * another origin are left out.
 */
#include "site_config.h"

#include "features/config/presentation/contrast.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>

namespace siteshell::tool {
namespace {

// These limits count UTF-16 units, as QString does, not visible characters.
constexpr qsizetype kMaxNameLength = 64;
constexpr qsizetype kMaxEntryNameLength = 40;
constexpr qsizetype kMaxExecutableLength = 40;
constexpr int kBarEntriesShown = 5; // the bottom bar's own limit; with more, its fifth place is "More"

const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kBlack(0x00, 0x00, 0x00);

// Gives "#RRGGBB" in upper case; any alpha is lost.
QString hex(const QColor &color)
{
    return color.name(QColor::HexRgb).toUpper();
}

/// Cuts `text` to `length` characters without splitting a surrogate pair.
QString cut(const QString &text, qsizetype length)
{
    QString cutText = text.left(length);
    // A character outside the basic plane takes two units. If the limit falls between them, the
    // first half goes too, and the result is one unit shorter than `length`.
    if (!cutText.isEmpty() && cutText.back().isHighSurrogate()) {
        cutText.chop(1);
    }
    return cutText;
}

/// Outside text made fit for a label: control and format characters gone, blanks collapsed.
QString printable(const QString &text)
{
    QString kept;
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        // A blank takes the character's place so that words parted by a line break or tab do not
        // run together; simplified() then removes the surplus.
        kept += category == QChar::Other_Control || category == QChar::Other_Format ? QChar(u' ') : c;
    }
    return kept.simplified();
}

QString entryName(const QString &text)
{
    // Trimmed again because the cut may fall just behind a word and leave a blank at the end.
    // Empty when the text has nothing printable.
    return cut(printable(text), kMaxEntryNameLength).trimmed();
}

int hexDigits(const QString &digits, bool *ok)
{
    return digits.toInt(ok, 16);
}

// Takes the digits after the '#'. Alpha digits must be valid but are otherwise ignored, since the
// result is opaque.
std::optional<QColor> parseHashColor(const QString &digits)
{
    // CSS: #RGB, #RGBA, #RRGGBB, #RRGGBBAA (alpha last, unlike Qt's #AARRGGBB).
    QString full;
    if (digits.size() == 3 || digits.size() == 4) {
        // Each digit of the short form is doubled: "f80" and "f80c" both become "ff8800".
        for (const QChar c : digits.left(3)) {
            full += QString(2, c);
        }
    } else if (digits.size() == 6 || digits.size() == 8) {
        full = digits.left(6);
    } else {
        return std::nullopt;
    }
    bool ok = false;
    const int value = hexDigits(full, &ok);
    // toInt() alone would accept a sign or a "0x" prefix, so "0x1234" would pass as six digits.
    // The pattern also covers the alpha digits, which are not in `full`.
    if (!ok || !QRegularExpression(QStringLiteral("^[0-9A-Fa-f]+$")).match(digits).hasMatch()) {
        return std::nullopt;
    }
    // Six digits fit an int, with red in the high byte: 1a2b3c gives 0x1A, 0x2B and 0x3C.
    return QColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

// Expects trimmed, lower-case text, as parseCssColor() passes it.
std::optional<QColor> parseRgbFunction(const QString &text)
{
    // Takes commas or blanks between the channels and an optional alpha after a comma or slash.
    // The alpha is matched but not captured, so it has no effect.
    static const QRegularExpression rgb(QStringLiteral(
        "^rgba?\\(\\s*([0-9.]+%?)\\s*[, ]\\s*([0-9.]+%?)\\s*[, ]\\s*([0-9.]+%?)\\s*(?:[,/]\\s*[0-9.]+%?\\s*)?\\)$"));
    const QRegularExpressionMatch match = rgb.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    int channels[3] = {};
    for (int i = 0; i < 3; ++i) {
        QString value = match.captured(i + 1);
        const bool percent = value.endsWith(u'%');
        if (percent) {
            value.chop(1);
        }
        bool ok = false;
        const double number = value.toDouble(&ok);
        // The pattern lets "1.2.3" through; the conversion is what refuses it.
        if (!ok) {
            return std::nullopt;
        }
        // A percentage is a share of 255: "50%" is 127.5 and rounds to 128. Values above the
        // range, such as 300, become 255.
        channels[i] = std::clamp(qRound(percent ? number * 255.0 / 100.0 : number), 0, 255);
    }
    return QColor(channels[0], channels[1], channels[2]);
}

// One entry in the form both menus share. Without an icon the key is absent, not empty.
QJsonObject menuEntry(const QString &name, const QUrl &link, const std::optional<QUrl> &icon, bool isDefault)
{
    QJsonObject entry{
        {QStringLiteral("name"), name},
        {QStringLiteral("link_type"), QStringLiteral("custom")},
        {QStringLiteral("link"), link.toString(QUrl::FullyEncoded)},
        {QStringLiteral("is_default"), isDefault},
        {QStringLiteral("visibility"), QStringLiteral("visible")},
    };
    if (icon) {
        entry.insert(QStringLiteral("icon"),
                     QJsonObject{{QStringLiteral("original_url"), icon->toString(QUrl::FullyEncoded)}});
    }
    return entry;
}

// Scheme, host and port must all match. A missing port counts as the scheme's default, so an https
// address with ":443" equals the same one without it.
bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() &&
           a.port(a.scheme() == u"https" ? 443 : 80) == b.port(b.scheme() == u"https" ? 443 : 80);
}

/// Why a link of another origin is not configured: every configured link's origin becomes one of
/// the site's own, with the site's grants and without the out-of-site line.
QString otherOriginReason(const QUrl &home)
{
    // Returns a clause, not a sentence, to follow "is left out:" in a note. A user name or
    // password in the address is removed along with path, query and fragment.
    return u"it is not on the site's origin " +
           home.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
               .toDisplayString() +
           u", and a configured link would make its origin one of the site's own";
}

// Compares text and makes no name lookup. A host that is not an address literal gives a null
// QHostAddress, which is not loopback.
bool isLoopback(const QString &host)
{
    return host == u"localhost" || QHostAddress(host).isLoopback();
}

/// The home address: the manifest's start address when it is on the page's own origin (a
/// browser ignores it otherwise), else the page itself.
QUrl homeUrlFor(const SiteFacts &facts)
{
    QUrl home = facts.pageUrl;
    if (facts.manifest && facts.manifest->startUrl && sameOrigin(*facts.manifest->startUrl, facts.pageUrl)) {
        home = *facts.manifest->startUrl;
    }
    // addMenus() compares shortcuts with this address after removing their fragments, so it must
    // have none itself.
    home.setFragment(QString());
    // Gives a bare host the path "/", the form in which shortcuts usually name the start page.
    if (home.path().isEmpty()) {
        home.setPath(QStringLiteral("/"));
    }
    return home;
}

// Each value is text as hex() writes it, ready for the document.
struct Palette {
    QString headerBackground;
    QString headerText;
    QString headerBorder;
    QString drawerBackground;
    QString drawerText;
    QString accent; // the drawer's separators
    QString activeOnBar; // the bar's highlighted entry, on its white background
};

// Fills each colour from the site or a default and derives the text colours from their
// backgrounds, so the pairs stay legible whatever the site declares.
Palette paletteFor(const SiteFacts &facts, QStringList &notes)
{
    std::optional<QColor> theme;
    const QString manifestTheme = facts.manifest ? facts.manifest->themeColor : QString();
    for (const QString &written : {manifestTheme, facts.page.themeColor}) {
        // The first readable colour wins. An unreadable one in the manifest gets a note, and the
        // page's is then tried.
        if (written.isEmpty() || theme) {
            continue;
        }
        theme = parseCssColor(written);
        if (!theme) {
            notes.append(
                QStringLiteral("the theme colour \"%1\" is not a colour this tool reads (#RRGGBB, #RGB, a colour "
                               "name or rgb()); it is left out")
                    .arg(cut(printable(written), 40)));
        }
    }
    if (!theme) {
        notes.append(
            QStringLiteral("no theme colour found (the manifest's theme_color or <meta name=\"theme-color\">): "
                           "the header is white"));
    }
    const QColor header = theme.value_or(kWhite);
    // The accent falls back to a near-black, not to the header's white, because it must show on
    // the white bar.
    const QColor accent = theme.value_or(QColor(0x1B, 0x1B, 0x1B));
    std::optional<QColor> drawer;
    if (facts.manifest && !facts.manifest->backgroundColor.isEmpty()) {
        // An unreadable background leaves this empty, and the drawer takes the light grey below
        // without a note.
        drawer = parseCssColor(facts.manifest->backgroundColor);
    }
    const QColor drawerBackground = drawer.value_or(QColor(0xFA, 0xFA, 0xFA));
    // The values follow the order of Palette's fields. All are strings, so a swapped pair would
    // compile and merely exchange two colours. A light header, above 200 of 255 in lightness, gets
    // a fixed grey border; a darker one gets a darker shade of itself.
    return {hex(header),
            hex(textColorOn(header)),
            hex(header.lightness() > 200 ? QColor(0xDD, 0xDD, 0xDD) : header.darker(115)),
            hex(drawerBackground),
            hex(textColorOn(drawerBackground)),
            hex(accent),
            hex(readableOn(accent, kWhite))};
}

/// The bottom bar's and the drawer's entries from the manifest's shortcuts.
void addMenus(const SiteFacts &facts, const QUrl &home, const Palette &palette, SiteConfig &config)
{
    QJsonArray barEntries;
    QJsonArray drawerEntries;
    QStringList withoutIcon;
    qsizetype leftOver = 0;
    const QList<ManifestShortcut> shortcuts = facts.manifest ? facts.manifest->shortcuts : QList<ManifestShortcut>();
    for (const ManifestShortcut &shortcut : shortcuts) {
        // Each name stands in for the other when one is missing: the drawer shows the long one,
        // the bar the short one.
        const QString longName = entryName(shortcut.name.isEmpty() ? shortcut.shortName : shortcut.name);
        const QString shortName = entryName(shortcut.shortName.isEmpty() ? shortcut.name : shortcut.shortName);
        if (longName.isEmpty() || !shortcut.url) {
            config.notes.append(QStringLiteral("a shortcut without a name or an http(s) address is left out"));
            continue;
        }
        // Checked against the home address, which is already on the page's origin.
        if (!sameOrigin(*shortcut.url, home)) {
            config.notes.append(QStringLiteral("the shortcut \"%1\" (%2) is left out: %3")
                                    .arg(longName, shortcut.url->toDisplayString(), otherOriginReason(home)));
            continue;
        }
        // Counts accepted entries, so refused shortcuts take no place. Both arrays grow together,
        // and one size serves for both.
        if (barEntries.size() >= kMaxManifestShortcuts) {
            ++leftOver;
            continue;
        }
        const std::optional<QUrl> icon = entryIconUrl(shortcut.icons);
        if (!icon) {
            withoutIcon.append(longName);
        }
        // Only the bar marks the entry that leads home as default; the drawer's copy is added with
        // false.
        const bool isHome = shortcut.url->adjusted(QUrl::RemoveFragment) == home;
        barEntries.append(menuEntry(shortName, *shortcut.url, icon, isHome));
        drawerEntries.append(menuEntry(longName, *shortcut.url, icon, false));
    }
    if (leftOver > 0) {
        config.notes.append(QStringLiteral("the manifest has %1 more shortcuts than the %2 taken; they are left out")
                                .arg(leftOver)
                                .arg(kMaxManifestShortcuts));
    }
    if (!withoutIcon.isEmpty()) {
        config.notes.append(QStringLiteral("no icon for %1: the program draws its default entry icon there (add an "
                                           "\"icon\": {\"original_url\": ADDRESS of a PNG or SVG} to change it)")
                                .arg(withoutIcon.join(QStringLiteral(", "))));
    }
    // Looks at the manifest's list, not at what was accepted: when all shortcuts were refused,
    // each already has its own note.
    if (shortcuts.isEmpty()) {
        config.notes.append(
            QStringLiteral("no shortcuts in a manifest: the bottom bar and the drawer start empty and "
                           "switched off (add entries to nav_bottom_bar.menu and nav_popup_menus.primary_menu)"));
    } else if (barEntries.size() > kBarEntriesShown) {
        // With seven entries the bar shows four, and "More" in the fifth place opens the other
        // three.
        config.notes.append(QStringLiteral("%1 bottom-bar entries: the bar shows %2 and \"More\" opens the other %3")
                                .arg(barEntries.size())
                                .arg(kBarEntriesShown - 1)
                                .arg(barEntries.size() - (kBarEntriesShown - 1)));
    }
    // With no accepted entry, both menus are still written, but switched off.
    const bool hasEntries = !barEntries.isEmpty();
    config.menuEntries = barEntries.size();
    config.document.insert(QStringLiteral("nav_bottom_bar"),
                           QJsonObject{
                               {QStringLiteral("enable_bottom_bar"), hasEntries},
                               {QStringLiteral("background_color"), hex(kWhite)},
                               {QStringLiteral("border_color"), QStringLiteral("#DDDDDD")},
                               {QStringLiteral("text_color"), QStringLiteral("#757575")},
                               {QStringLiteral("active_item_text_color"), palette.activeOnBar},
                               {QStringLiteral("menu"), barEntries},
                           });
    // Uses config.appName as the drawer's title, so the name must be set before this function
    // runs.
    config.document.insert(QStringLiteral("nav_popup_menus"),
                           QJsonObject{
                               {QStringLiteral("enable_popup_menus"), hasEntries},
                               {QStringLiteral("popup_title"), config.appName},
                               {QStringLiteral("background_color"), palette.drawerBackground},
                               {QStringLiteral("text_color"), palette.drawerText},
                               {QStringLiteral("separator_color"), palette.accent},
                               {QStringLiteral("enable_primary_menu"), hasEntries},
                               {QStringLiteral("primary_menu"), drawerEntries},
                               {QStringLiteral("enable_secondary_menu"), false},
                               {QStringLiteral("secondary_menu"), QJsonArray()},
                           });
}

// Tries the manifest's long name, its short name, the page's title, then the host. Each is cleaned
// before the test, so a name made only of refused characters counts as missing.
QString nameFor(const SiteFacts &facts, QStringList &notes)
{
    if (facts.manifest) {
        for (const QString &candidate : {facts.manifest->name, facts.manifest->shortName}) {
            if (const QString name = cleanAppName(candidate); !name.isEmpty()) {
                return name;
            }
        }
    }
    if (const QString name = cleanAppName(facts.page.title); !name.isEmpty()) {
        notes.append(QStringLiteral("the name comes from the page's title (no name in a manifest)"));
        return name;
    }
    notes.append(QStringLiteral("no name in a manifest and no page title: the name is the host's"));
    // The last resort keeps the name from ever being empty.
    return cleanAppName(facts.pageUrl.host()).isEmpty() ? QStringLiteral("Site") : cleanAppName(facts.pageUrl.host());
}

} // namespace

// Lower-cases the text first, since the function and name patterns below know only small letters.
// Gives nothing for a form it cannot read; the caller chooses the default.
std::optional<QColor> parseCssColor(const QString &text)
{
    const QString color = text.trimmed().toLower();
    if (color.startsWith(u'#')) {
        return parseHashColor(color.mid(1));
    }
    if (color.startsWith(u"rgb")) {
        return parseRgbFunction(color);
    }
    static const QRegularExpression name(QStringLiteral("^[a-z]{3,20}$"));
    // Qt knows "transparent" as a name too, but with its alpha dropped it would turn into black.
    if (name.match(color).hasMatch() && color != u"transparent" && QColor::isValidColorName(color)) {
        const QColor named = QColor::fromString(color);
        return QColor(named.red(), named.green(), named.blue());
    }
    return std::nullopt;
}

// Picks whichever of white and black has the higher contrast; a tie goes to white.
QColor textColorOn(const QColor &background)
{
    return contrastRatio(kWhite, background) >= contrastRatio(kBlack, background) ? kWhite : kBlack;
}

// Keeps a colour that already has enough contrast and otherwise shifts it in small steps, so it
// stays as close to the site's own as legibility allows.
QColor readableOn(const QColor &color, const QColor &background)
{
    // A background that suits black text is light, so the colour must get darker; otherwise it
    // must get lighter.
    const bool darken = textColorOn(background) == kBlack;
    QColor adjusted(color.red(), color.green(), color.blue());
    // Each step divides or multiplies the brightness by 1.1. Forty of them make a factor of about
    // 45, which takes full brightness, 255, down to about 6; the bound also ends the loop if the
    // goal stays out of reach.
    for (int step = 0; step < 40 && contrastRatio(adjusted, background) < kMinimumContrast; ++step) {
        adjusted = darken ? adjusted.darker(110) : adjusted.lighter(110);
        if (!darken && adjusted.value() == 0) {
            adjusted = QColor(0x20, 0x20, 0x20); // lighter() leaves black black
        }
    }
    // If the steps were not enough, plain black or white is used instead.
    return contrastRatio(adjusted, background) >= kMinimumContrast ? adjusted : textColorOn(background);
}

QString appIdForHost(const QString &host)
{
    QString lowered = host.toLower();
    // A host may end with the root's dot, which would otherwise keep an address literal from being
    // recognised.
    while (lowered.endsWith(u'.')) {
        lowered.chop(1);
    }
    static const QRegularExpression unsafe(QStringLiteral("[^a-z0-9_]"));
    const auto part = [](QString label) {
        label.replace(unsafe, QStringLiteral("_"));
        // A label may not start with a digit, so "3d" becomes "_3d".
        return !label.isEmpty() && label.front().isDigit() ? u'_' + label : label;
    };
    QStringList labels = lowered.split(u'.', Qt::SkipEmptyParts);
    const bool isAddress = !QHostAddress(lowered).isNull();
    if (isAddress || labels.size() < 2) {
        QString single = lowered;
        single.replace(unsafe, QStringLiteral("_"));
        return u"local." + (isAddress || single.isEmpty() || !single.front().isLetter() ? u"ip_" + single : single);
    }
    if (labels.size() > 2 && labels.first() == u"www") {
        labels.removeFirst();
    }
    std::reverse(labels.begin(), labels.end());
    for (QString &label : labels) {
        label = part(label);
    }
    // The first part must begin with a letter, but the step above may have put an underscore
    // there: a last host label "123" ends up as "x_123".
    if (!labels.first().front().isLetter()) {
        labels.first().prepend(u'x');
    }
    return labels.join(u'.');
}

QString cleanAppName(const QString &name)
{
    // The build refuses / \ : * ? " < > | & in names; ; $ and ` have meanings in CMake and shells.
    static const QRegularExpression refused(QStringLiteral("[/\\\\:*?\"<>|&;$`]"));
    // Refused characters become blanks and are collapsed with the rest: "Shop | Home" gives "Shop
    // Home". The result may be empty, which callers must check.
    QString cleaned = printable(name);
    cleaned.replace(refused, QStringLiteral(" "));
    return cut(cleaned.simplified(), kMaxNameLength).trimmed();
}

QString executableNameFor(const QString &name, const QString &host)
{
    const auto fileName = [](const QString &text) {
        QString result;
        // The decomposition splits an accented letter into its base and a mark. The mark is
        // skipped below, so "Café Zürich" becomes "cafe-zurich" and not "caf-z-rich".
        for (const QChar c : text.normalized(QString::NormalizationForm_KD)) {
            if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
                result += c;
            } else if (c >= u'A' && c <= u'Z') {
                result += c.toLower();
            } else if (c.category() != QChar::Mark_NonSpacing && !result.endsWith(u'-')) {
                result += u'-';
            }
        }
        while (result.startsWith(u'-')) {
            result.remove(0, 1);
        }
        // The leading hyphen goes before the cut so that it uses up no length; trailing ones go
        // after it, as the cut may expose one.
        result = result.left(kMaxExecutableLength);
        while (result.endsWith(u'-')) {
            result.chop(1);
        }
        return result;
    };
    for (const QString &source : {name, host}) {
        // A name without Latin letters or digits leaves nothing here, so the host is tried next.
        // One character is too short.
        if (const QString candidate = fileName(source); candidate.size() >= 2) {
            return candidate;
        }
    }
    return QStringLiteral("site");
}

// Makes text a single shell word. Plain words stay bare so that the printed command is easy to
// read; empty text fails the pattern and becomes ''.
QString shellQuote(const QString &text)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_@%+=:,./-]+$"));
    if (plain.match(text).hasMatch()) {
        return text;
    }
    QString quoted = text;
    // A quote cannot be escaped inside single quotes, so each one closes them, adds an escaped
    // quote and opens them again: "it's" becomes 'it'\''s'.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

// Fills the result step by step; later steps read earlier ones, so the order matters. The notes
// collect in that same order.
SiteConfig buildSiteConfig(const SiteFacts &facts)
{
    SiteConfig config;
    if (!facts.manifest) {
        config.notes.append(QStringLiteral("the page links no Web App Manifest (<link rel=\"manifest\">): the name, "
                                           "colour and icon come from the page itself"));
    }
    config.appName = nameFor(facts, config.notes);
    config.homeUrl = homeUrlFor(facts);
    // The encoded form gives an international host in its ASCII spelling; otherwise its letters
    // would turn into underscores in the ID.
    config.appId = appIdForHost(config.homeUrl.host(QUrl::FullyEncoded));
    config.executable = executableNameFor(config.appName, config.homeUrl.host(QUrl::FullyEncoded));
    // This is a note and no failure: the configuration is still completed with the address as
    // found.
    if (config.homeUrl.scheme() != u"https" && !isLoopback(config.homeUrl.host())) {
        config.notes.append(QStringLiteral("the home address %1 is not https: the build takes only https addresses "
                                           "(or loopback http), so give it the site's https address")
                                .arg(config.homeUrl.toDisplayString()));
    }

    const Palette palette = paletteFor(facts, config.notes);
    config.document.insert(QStringLiteral("design"), QJsonObject{
                                                         {QStringLiteral("show_app_header"), true},
                                                         {QStringLiteral("show_website_title"), true},
                                                         {QStringLiteral("show_website_domain"), false},
                                                         {QStringLiteral("title_alignment"), QStringLiteral("left")},
                                                         {QStringLiteral("show_back_and_forth_arrows"), true},
                                                         {QStringLiteral("show_kebab_menu"), true},
                                                         {QStringLiteral("background_color"), palette.headerBackground},
                                                         {QStringLiteral("border_color"), palette.headerBorder},
                                                         {QStringLiteral("icon_color"), palette.headerText},
                                                         {QStringLiteral("text_color"), palette.headerText},
                                                     });
    addMenus(facts, config.homeUrl, palette, config);

    // The same origin rule as for shortcuts, but the note names the key, so that the author can
    // add the address after all.
    if (facts.page.privacyPolicy && !sameOrigin(*facts.page.privacyPolicy, config.homeUrl)) {
        config.notes.append(QStringLiteral("the privacy policy %1 is left out: %2 (add privacy_policy_url by hand "
                                           "if that origin is the site's own)")
                                .arg(facts.page.privacyPolicy->toDisplayString(), otherOriginReason(config.homeUrl)));
    } else if (facts.page.privacyPolicy) {
        config.document.insert(QStringLiteral("privacy_policy_url"),
                               facts.page.privacyPolicy->toString(QUrl::FullyEncoded));
    } else {
        config.notes.append(QStringLiteral("the page links no privacy policy (<link rel=\"privacy-policy\"> or a link "
                                           "named \"Privacy\"): add privacy_policy_url by hand"));
    }

    // The page's icons are used only when the manifest yields none; the two lists are not mixed.
    // The result can still be empty when neither has a usable icon.
    config.appIcons = facts.manifest ? rankAppIcons(facts.manifest->icons) : QList<IconCandidate>();
    if (config.appIcons.isEmpty()) {
        if (facts.manifest) {
            config.notes.append(
                QStringLiteral("the manifest names no SVG or PNG icon: the page's icon links are tried"));
        }
        config.appIcons = rankAppIcons(facts.page.icons);
    }
    return config;
}

// Returns two shell commands as text, configure and build, and runs nothing. Both name the same
// folder, quoted once as a whole. The paths assume the source root as working directory.
QString buildCommand(const BuildSettings &settings)
{
    const QString folder = shellQuote(u"build-" + settings.executable);
    QString command = u"cmake -S . -B " + folder + u" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \\\n" +
                      u"  -DSITESHELL_CONFIG_FILE=" + shellQuote(settings.configFile) + u" -DSITESHELL_HOME_URL=" +
                      shellQuote(settings.homeUrl) + u" \\\n" + u"  -DSITESHELL_APP_NAME=" +
                      shellQuote(settings.appName) + u" -DSITESHELL_APP_ID=" + shellQuote(settings.appId) + u" \\\n  ";
    // Left out entirely without an icon. The executable option comes last and is unconditional,
    // because the line before ends in a continuation that needs something to follow.
    if (!settings.iconFile.isEmpty()) {
        command += u"-DSITESHELL_ICON=" + shellQuote(settings.iconFile) + u' ';
    }
    command +=
        u"-DSITESHELL_EXECUTABLE=" + shellQuote(settings.executable) + u'\n' + u"cmake --build " + folder + u" -j2\n";
    return command;
}

// Unlike buildCommand(), this always passes an icon. The built-in path needs no quoting, as it
// holds only plain characters.
QString packageCommand(const BuildSettings &settings)
{
    // The package needs an icon: without the site's, the program's own.
    const QString icon =
        settings.iconFile.isEmpty() ? QStringLiteral("packaging/siteshell.svg") : shellQuote(settings.iconFile);
    return u"scripts/package " + shellQuote(settings.configFile) + u" --home " + shellQuote(settings.homeUrl) +
           u" \\\n  --name " + shellQuote(settings.appName) + u" --id " + shellQuote(settings.appId) +
           u" --executable " + shellQuote(settings.executable) + u" \\\n  --icon " + icon + u'\n';
}

} // namespace siteshell::tool
