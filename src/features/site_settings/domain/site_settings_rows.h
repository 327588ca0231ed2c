#pragma once
// What the site settings show: the user's remembered answers, the engine's answers of this run
// and the pop-ups allowed, as one row for each origin and thing, and the origins to show.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace siteshell {

/// What a row is about.
enum class SiteSettingKind {
    /// A feature of the computer a page asked for ("notifications", "camera", ..., the engine's names).
    permission,
    /// Links of a scheme ("mailto") handed to another application without asking.
    externalApplication,
    /// Windows the origin's pages open without the user's click.
    popups,
};

/// A preference key read back: what the remembered answer is about.
struct RememberedAnswerKey {
    SiteSettingKind kind = SiteSettingKind::permission;
    QString origin;
    /// The feature or the scheme.
    QString name;
};

/// Reads a preference key; nothing for a key that keeps no answer about a site.
using PreferenceKeyReader = std::function<std::optional<RememberedAnswerKey>(const QString &key)>;

/// An answer the preferences remember.
struct RememberedAnswer {
    RememberedAnswerKey about;
    bool allowed = false;
    QString preferenceKey;
};

/// The engine's answer of this run.
struct EngineAnswer {
    QString origin;
    QString feature;
    bool granted = false;
};

/// One thing allowed or refused for one origin.
struct SiteSettingRow {
    QString origin;
    SiteSettingKind kind = SiteSettingKind::permission;
    QString name;
    /// Its name in plain words ("Notifications").
    QString label;
    bool allowed = false;
    /// The preference that remembers it; empty when the preferences keep nothing of it.
    QString preferenceKey;
    /// Whether the engine keeps an answer for it in this run, which a reset forgets too.
    bool engineAnswer = false;
};

/// The remembered answers among the stored entries (key and yes/no value; nothing for a value
/// that is not yes or no): keys that `read` does not know are left out.
QList<RememberedAnswer> rememberedAnswers(const QList<std::pair<QString, std::optional<bool>>> &entries,
                                          const PreferenceKeyReader &read);

/// The rows, by origin and then by label: a remembered answer and the engine's answer for the
/// same origin and feature are one row, with the user's remembered answer shown.
QList<SiteSettingRow> siteSettingRows(const QList<RememberedAnswer> &remembered, const QList<EngineAnswer> &engine,
                                      const QStringList &popupOrigins);

/// `pageOrigin` first (when it is a web origin), then every other origin of `rows`, sorted.
QStringList originsToShow(const QString &pageOrigin, const QList<SiteSettingRow> &rows);

/// "Notifications", "Location", "Links to “mailto:” in another application", "Pop-ups".
QString settingLabel(SiteSettingKind kind, const QString &name);

/// "Allowed" or "Blocked", in the words of the row's kind.
QString answerText(const SiteSettingRow &row);

} // namespace siteshell
