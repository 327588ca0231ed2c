// The site settings' decisions without a window: which stored keys are answers about a site,
// how they and the engine's answers become rows, and which origins are shown in what order.

#include "app/site_settings_composition.h"
#include "features/site_settings/domain/site_settings_rows.h"
#include "features/webview/domain/page_requests.h"
#include "platform/web_view/site_data.h"

#include <QTest>

using namespace siteshell;
using namespace Qt::StringLiterals;

namespace {

using Entries = QList<std::pair<QString, std::optional<bool>>>;

/// A row as one line of text, so that a table can say what it expects in a few words.
QString describe(const SiteSettingRow &row)
{
    // Stays empty for a value outside the three cases, so such a row would show up as a mismatch
    // in the comparison.
    QString kind;
    switch (row.kind) {
    case SiteSettingKind::permission: kind = QStringLiteral("permission"); break;
    case SiteSettingKind::externalApplication: kind = QStringLiteral("application"); break;
    case SiteSettingKind::popups: kind = QStringLiteral("popups"); break;
    }
    return row.origin + u' ' + kind + u' ' + row.label + u": " + answerText(row) +
           (row.preferenceKey.isEmpty() ? QString() : QStringLiteral(" +preference")) +
           (row.engineAnswer ? QStringLiteral(" +engine") : QString());
}

// Sorts before kB, because the colon after "http" comes before the "s" of "https". The expected
// orders below rely on this. The port shows that an origin keeps it.
const QString kA = QStringLiteral("http://a.test:8080");
const QString kB = QStringLiteral("https://b.test");

// Keys are made by the functions that the program itself uses, so the tables follow the real
// format and do not repeat it by hand.
QString permissionKey(const QString &origin, const QString &feature)
{
    return permissionPreferenceKey(QUrl(origin), feature);
}

QString applicationKey(const QString &origin, const QString &scheme)
{
    return externalApplicationPreferenceKey(QUrl(origin), scheme);
}

} // namespace

// The test tables keep their cells in QVariant, which needs these declarations. The alias is
// required here, since the comma inside the pair would split the macro's argument.
Q_DECLARE_METATYPE(Entries)
Q_DECLARE_METATYPE(QList<siteshell::EngineAnswer>)

class SiteSettingsRowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The keys that the page's questions write are read back to their origin and name, through
    // the reader the program composes; every other key of the store is none of the settings'.
    void keysAreReadBack_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("permission") << permissionKey(kA, QStringLiteral("notifications"))
                                    << "permission http://a.test:8080 notifications";
        // Path, query and fragment are dropped when the key is written, so all pages of a site
        // share one answer.
        QTest::newRow("permission of a path's address")
            << permissionPreferenceKey(QUrl(QStringLiteral("https://b.test/deep/page?q=1#f")), QStringLiteral("camera"))
            << "permission https://b.test camera";
        QTest::newRow("external application")
            << applicationKey(kB, QStringLiteral("mailto")) << "application https://b.test mailto";
        // Dots also separate the parts of a key, so a reader that simply split at each dot would
        // cut this scheme in two.
        QTest::newRow("scheme with a dot and a plus")
            << applicationKey(kA, QStringLiteral("web+x.y")) << "application http://a.test:8080 web+x.y";
        QTest::newRow("zoom") << "page_zoom" << "";
        QTest::newRow("consent") << "privacyPolicyAccepted" << "";
        QTest::newRow("prefix alone") << "sitePermission" << "";
        // The key ends right after its last separator, so there is an origin but no name.
        QTest::newRow("no feature") << "sitePermission.687474703a2f2f612e74657374." << "";
        QTest::newRow("origin not hexadecimal") << "sitePermission.http://a.test.camera" << "";
        // Seven digits cannot form whole bytes, so the key is refused and not read in part.
        QTest::newRow("odd hexadecimal") << "sitePermission.6874747.camera" << "";
        // Capital digits are refused as well, so an origin has one accepted spelling.
        QTest::newRow("capital hexadecimal") << "sitePermission.6874747A.camera" << "";
        // A valid key with something added must fail as a whole; the reader may not take "camera"
        // and ignore the rest.
        QTest::newRow("feature with a dot") << permissionKey(kA, QStringLiteral("camera")) + u".x" << "";
        QTest::newRow("scheme not hexadecimal") << "externalApplication.68747470.mailto" << "";
        // "sitePermission" has 14 characters, so mid(14) keeps the rest from the first dot on. The
        // key is then valid except for the extra "s", which a plain test for the beginning of the
        // text would let through.
        QTest::newRow("longer prefix") << u"sitePermissions" + permissionKey(kA, QStringLiteral("camera")).mid(14)
                                       << "";
    }

    void keysAreReadBack()
    {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const std::optional<RememberedAnswerKey> read = rememberedAnswerKeyReader()(key);
        QString actual;
        // A refused key leaves the text null, which compares equal to the empty text that the
        // table expects.
        if (read) {
            actual = (read->kind == SiteSettingKind::permission ? QStringLiteral("permission")
                                                                : QStringLiteral("application")) +
                     u' ' + read->origin + u' ' + read->name;
        }
        QCOMPARE(actual, expected);
    }

    // Rows come from three sources: the stored entries, the engine's answers and the origins
    // allowed to open pop-ups. The expected lists are in order, so these cases check the sorting
    // too.
    void rows_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<QList<EngineAnswer>>("engine");
        QTest::addColumn<QStringList>("popups");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("nothing") << Entries{} << QList<EngineAnswer>{} << QStringList{} << QStringList{};
        // The null value stands for an entry that is not yes or no, such as a zoom factor. The
        // second entry does hold a yes, so it is its key that keeps it out.
        QTest::newRow("other preferences only")
            << Entries{{QStringLiteral("page_zoom"), std::nullopt}, {QStringLiteral("privacyPolicyAccepted"), true}}
            << QList<EngineAnswer>{} << QStringList{} << QStringList{};
        // The entries start with the later origin and are not in order of name, so the expected
        // order can only come from sorting.
        QTest::newRow("remembered answers in plain words, by origin then name")
            << Entries{{permissionKey(kB, QStringLiteral("geolocation")), false},
                       {permissionKey(kA, QStringLiteral("notifications")), true},
                       {permissionKey(kA, QStringLiteral("clipboard")), false},
                       {permissionKey(kA, QStringLiteral("cameraAndMicrophone")), true}}
            << QList<EngineAnswer>{} << QStringList{}
            << QStringList{u"http://a.test:8080 permission Camera and microphone: Allowed +preference"_s,
                           u"http://a.test:8080 permission Clipboard: Blocked +preference"_s,
                           u"http://a.test:8080 permission Notifications: Allowed +preference"_s,
                           u"https://b.test permission Location: Blocked +preference"_s};
        // The two places disagree here, stored false against the engine's true, and the row says
        // Blocked. It keeps the engine mark, so the second copy of the answer stays known.
        QTest::newRow("an answer kept in both places is one row, the user's answer shown")
            << Entries{{permissionKey(kA, QStringLiteral("notifications")), false}}
            << QList<EngineAnswer>{{kA, QStringLiteral("notifications"), true}} << QStringList{}
            << QStringList{u"http://a.test:8080 permission Notifications: Blocked +preference +engine"_s};
        QTest::newRow("the engine's answer alone (the site's own origin)")
            << Entries{} << QList<EngineAnswer>{{kB, QStringLiteral("geolocation"), true}} << QStringList{}
            << QStringList{u"https://b.test permission Location: Allowed +engine"_s};
        // Answers are joined only when both origin and feature agree; the same feature alone is
        // not enough.
        QTest::newRow("same feature, another origin: two rows")
            << Entries{{permissionKey(kA, QStringLiteral("notifications")), true}}
            << QList<EngineAnswer>{{kB, QStringLiteral("notifications"), false}} << QStringList{}
            << QStringList{u"http://a.test:8080 permission Notifications: Allowed +preference"_s,
                           u"https://b.test permission Notifications: Blocked +engine"_s};
        // The key is valid here, unlike the zoom entry above, so it is the missing value that
        // drops the row.
        QTest::newRow("a value that is not yes or no is no answer")
            << Entries{{permissionKey(kA, QStringLiteral("camera")), std::nullopt}} << QList<EngineAnswer>{}
            << QStringList{} << QStringList{};
        // Pop-up rows carry neither mark, as they have no preference key and no engine answer.
        // Within one origin the application row comes before the pop-up row, and its yes is worded
        // differently from a permission's.
        QTest::newRow("other applications and pop-ups")
            << Entries{{applicationKey(kA, QStringLiteral("mailto")), true}} << QList<EngineAnswer>{}
            << QStringList{kA, kB}
            << QStringList{u"http://a.test:8080 application Links to \u201Cmailto:\u201D in another application: "
                           u"Open without asking +preference"_s,
                           u"http://a.test:8080 popups Pop-ups: Allowed"_s,
                           u"https://b.test popups Pop-ups: Allowed"_s};
        // A feature without wording of its own must not vanish, or the user could not see an
        // answer that is still stored.
        QTest::newRow("an unknown feature still shows, in general words")
            << Entries{{permissionKey(kA, QStringLiteral("somethingNew")), true}} << QList<EngineAnswer>{}
            << QStringList{}
            << QStringList{u"http://a.test:8080 permission Another feature of your computer: Allowed +preference"_s};
    }

    void rows()
    {
        QFETCH(Entries, entries);
        QFETCH(QList<EngineAnswer>, engine);
        QFETCH(QStringList, popups);
        QFETCH(QStringList, expected);
        QStringList actual;
        // Runs the stages in the program's order: the reader picks the answers out of the stored
        // entries, then these are joined with the engine's answers and the pop-up origins.
        for (const SiteSettingRow &row :
             siteSettingRows(rememberedAnswers(entries, rememberedAnswerKeyReader()), engine, popups)) {
            actual.append(describe(row));
        }
        QCOMPARE(actual, expected);
    }

    void origins_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("rowOrigins");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing stored, the page's origin alone") << kA << QStringList{} << QStringList{kA};
        QTest::newRow("no page, nothing stored") << QString() << QStringList{} << QStringList{};
        // The page sorts last by name but is put first. kB is given twice and comes out once,
        // after kA.
        QTest::newRow("the page first though others sort before it")
            << u"https://z.test"_s << QStringList{kB, kA, kB} << QStringList{u"https://z.test"_s, kA, kB};
        // The page's origin moves to the front and is taken out of its sorted place, so kB comes
        // before kA here.
        QTest::newRow("the page's own rows do not repeat it") << kB << QStringList{kA, kB} << QStringList{kB, kA};
        // Such an address is no web origin, so the page adds nothing, while the origins of stored
        // rows still appear.
        QTest::newRow("a page of no web origin is not shown, its rows are")
            << u"about:blank"_s << QStringList{kB} << QStringList{kB};
        QTest::newRow("a page of a file is not shown") << u"file://"_s << QStringList{} << QStringList{};
    }

    void origins()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, rowOrigins);
        QFETCH(QStringList, expected);
        QList<SiteSettingRow> rows;
        for (const QString &origin : rowOrigins) {
            // The table varies just the origin; the other fields are the same filler in each row.
            rows.append({origin, SiteSettingKind::popups, QString(), QString(), true, QString(), false});
        }
        QCOMPARE(originsToShow(page, rows), expected);
    }

    void cookiesOfAHost_data()
    {
        QTest::addColumn<QString>("cookieDomain");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("the host's own") << u"a.example.com"_s << u"a.example.com"_s << true;
        QTest::newRow("the host's, sent to its subdomains") << u".a.example.com"_s << u"a.example.com"_s << true;
        // Clearing a host also covers the hosts below it, even for a cookie that the host itself
        // would not receive.
        QTest::newRow("a host below it") << u"x.a.example.com"_s << u"a.example.com"_s << true;
        // The leading dot marks a cookie that is sent to subdomains too, so a.example.com receives
        // it and it has to go. The next row lacks the dot, and its cookie stays.
        QTest::newRow("a domain above, sent to its subdomains") << u".example.com"_s << u"a.example.com"_s << true;
        QTest::newRow("a domain above, of that host alone") << u"example.com"_s << u"a.example.com"_s << false;
        QTest::newRow("a sibling host") << u"b.example.com"_s << u"a.example.com"_s << false;
        // As plain text this ends with "a.example.com", so the comparison must also ask for a dot
        // in front of the match.
        QTest::newRow("a host that merely ends alike") << u"evila.example.com"_s << u"a.example.com"_s << false;
        QTest::newRow("case does not count") << u".A.Example.com"_s << u"a.example.com"_s << true;
    }

    void cookiesOfAHost()
    {
        QFETCH(QString, cookieDomain);
        QFETCH(QString, host);
        QFETCH(bool, cleared);
        QCOMPARE(platform::cookieConcerns(cookieDomain, host), cleared);
    }
};

// These decisions need no window, so the test runs with a QCoreApplication and no display.
QTEST_GUILESS_MAIN(SiteSettingsRowsTest)
#include "site_settings_rows_test.moc"
