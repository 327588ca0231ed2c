/*
 * Merges the answers about sites into one sorted list of labelled rows and derives the origins to
 * show from it. Preference entries are first reduced to recognised answers; then remembered,
 * engine and pop-up answers are added in that order. Origin, kind and name together identify a
 * row, so the earliest source decides what it says, and the later ones add no second row.
 */
#include "features/site_settings/domain/site_settings_rows.h"

#include <QUrl>

#include <algorithm>

namespace siteshell {

QList<RememberedAnswer> rememberedAnswers(const QList<std::pair<QString, std::optional<bool>>> &entries,
                                          const PreferenceKeyReader &read)
{
    QList<RememberedAnswer> answers;
    for (const auto &[key, value] : entries) {
        // No bool was read for this key, so it cannot be an answer.
        if (!value) {
            continue;
        }
        // The preference key travels with the answer, because resetting the row later needs it to
        // remove the entry.
        if (const std::optional<RememberedAnswerKey> about = read(key); about && !about->origin.isEmpty()) {
            answers.append({*about, *value, key});
        }
    }
    return answers;
}

QString settingLabel(SiteSettingKind kind, const QString &name)
{
    switch (kind) {
    // For the name "tel" this reads: Links to “tel:” in another application.
    case SiteSettingKind::externalApplication: return u"Links to \u201C" + name + u":\u201D in another application";
    case SiteSettingKind::popups: return QStringLiteral("Pop-ups");
    case SiteSettingKind::permission: break;
    }
    if (name == u"camera") {
        return QStringLiteral("Camera");
    }
    if (name == u"microphone") {
        return QStringLiteral("Microphone");
    }
    if (name == u"cameraAndMicrophone") {
        return QStringLiteral("Camera and microphone");
    }
    if (name == u"geolocation") {
        return QStringLiteral("Location");
    }
    if (name == u"notifications") {
        return QStringLiteral("Notifications");
    }
    if (name == u"clipboard") {
        return QStringLiteral("Clipboard");
    }
    if (name == u"mouseLock") {
        return QStringLiteral("Locking the mouse pointer");
    }
    if (name == u"localFonts") {
        return QStringLiteral("Fonts on your computer");
    }
    if (name == u"screenCapture") {
        return QStringLiteral("Your screen");
    }
    // Unknown names share this label but remain separate rows, since rows are matched by name and
    // not by label.
    return QStringLiteral("Another feature of your computer");
}

QString answerText(const SiteSettingRow &row)
{
    switch (row.kind) {
    case SiteSettingKind::externalApplication:
        // A refusal here means that the user is asked each time, not that the link is blocked,
        // hence the separate wording.
        return row.allowed ? QStringLiteral("Open without asking") : QStringLiteral("Ask first");
    case SiteSettingKind::popups:
    case SiteSettingKind::permission: break;
    }
    return row.allowed ? QStringLiteral("Allowed") : QStringLiteral("Blocked");
}

QList<SiteSettingRow> siteSettingRows(const QList<RememberedAnswer> &remembered, const QList<EngineAnswer> &engine,
                                      const QStringList &popupOrigins)
{
    QList<SiteSettingRow> rows;
    // Finds the row with this identity, or null. The pointer leads into the list and may dangle
    // after the next append, so use it at once.
    const auto find = [&rows](const QString &origin, SiteSettingKind kind, const QString &name) -> SiteSettingRow * {
        for (SiteSettingRow &row : rows) {
            if (row.origin == origin && row.kind == kind && row.name == name) {
                return &row;
            }
        }
        return nullptr;
    };
    for (const RememberedAnswer &answer : remembered) {
        // The first remembered answer for an identity wins; later duplicates are dropped.
        if (find(answer.about.origin, answer.about.kind, answer.about.name)) {
            continue;
        }
        rows.append({answer.about.origin, answer.about.kind, answer.about.name,
                     settingLabel(answer.about.kind, answer.about.name), answer.allowed, answer.preferenceKey, false});
    }
    for (const EngineAnswer &answer : engine) {
        if (answer.origin.isEmpty()) {
            continue;
        }
        // If the user's remembered camera answer is false and the engine's is true, one row
        // results: not allowed, with engineAnswer set.
        if (SiteSettingRow *row = find(answer.origin, SiteSettingKind::permission, answer.feature)) {
            row->engineAnswer = true; // the user's remembered answer stands for both
            continue;
        }
        rows.append({answer.origin, SiteSettingKind::permission, answer.feature,
                     settingLabel(SiteSettingKind::permission, answer.feature), answer.granted, QString(), true});
    }
    for (const QString &origin : popupOrigins) {
        // The list holds only origins that may open pop-ups, so a new row is always allowed.
        // Pop-up rows have an empty name, and a remembered answer with the same identity takes
        // precedence.
        if (!origin.isEmpty() && !find(origin, SiteSettingKind::popups, QString())) {
            rows.append({origin, SiteSettingKind::popups, QString(), settingLabel(SiteSettingKind::popups, QString()),
                         true, QString(), false});
        }
    }
    // Groups the rows by origin, then orders them by label as the user's language does. Being
    // stable, the sort leaves rows with equal origin and label in the order they were merged.
    std::stable_sort(rows.begin(), rows.end(), [](const SiteSettingRow &a, const SiteSettingRow &b) {
        if (a.origin != b.origin) {
            return a.origin < b.origin;
        }
        return a.label.localeAwareCompare(b.label) < 0;
    });
    return rows;
}

QStringList originsToShow(const QString &pageOrigin, const QList<SiteSettingRow> &rows)
{
    const QUrl page(pageOrigin);
    // Only an http or https address with a host earns the first place; an empty page origin adds
    // nothing.
    const bool pageIsWeb = (page.scheme() == u"http" || page.scheme() == u"https") && !page.host().isEmpty();
    QStringList origins;
    for (const SiteSettingRow &row : rows) {
        // The page's own origin is left out here because it is put in front later; the other check
        // keeps an origin with several rows from being listed twice.
        if (!(pageIsWeb && row.origin == pageOrigin) && !origins.contains(row.origin)) {
            origins.append(row.origin);
        }
    }
    std::sort(origins.begin(), origins.end());
    if (pageIsWeb) {
        origins.prepend(pageOrigin);
    }
    return origins;
}

} // namespace siteshell
