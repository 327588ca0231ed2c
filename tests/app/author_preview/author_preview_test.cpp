// The authors' preview: the program's window over a configuration file, rebuilt within a second of
// each saved change while the page stays where it is; a file that does not read is said over the
// last chrome that did.

#include "app/author_preview/author_preview.h"
#include "app/main_app.h"
#include "features/webview/domain/home_address.h"
#include "platform/plugins/plugin_registration.h"
#include "platform/preferences/shared_preferences.h"
#include "support/await.h"
#include "support/fixture_server.h"
#include "support/page_value.h"
#include "support/test_platform.h"

#include <QDir>
#include <QLabel>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace siteshell;

namespace {

/// A configuration whose bottom bar has an entry for each name, each a page of `site`.
QByteArray documentWithEntries(const QStringList &names, const QUrl &site)
{
    // Builds the menu by hand: with Home and Orders, the first pass finds `entries` empty and
    // writes no comma, the second puts one between the two objects. Names go into the JSON
    // unescaped, so they must hold no quotes or backslashes.
    QByteArray entries;
    for (const QString &name : names) {
        if (!entries.isEmpty()) {
            entries += ',';
        }
        // The right side is worked out before anything is appended, so `entries.isEmpty()` is true
        // for the first name only: Home links to `/home` as the default entry, Orders links to
        // `/orders` with `is_default` false.
        entries += "{\"name\": \"" + name.toUtf8() + "\", \"link_type\": \"custom\", \"link\": \"" +
                   site.resolved(QUrl(u'/' + name.toLower())).toEncoded() +
                   "\", \"is_default\": " + (entries.isEmpty() ? "true" : "false") + '}';
    }
    return "{\"nav_bottom_bar\": {\"enable_bottom_bar\": true, \"menu\": [" + entries + "]}}";
}

// Each call puts a new file under the same path, so the preview must go on noticing changes after
// the file it first read has been replaced. A failed QVERIFY here leaves only this helper; the
// calling test runs on, already marked as failed.
void save(const QString &path, const QByteArray &document)
{
    // Written aside and renamed over the file, as many editors save.
    QSaveFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The result needs no check of its own: QSaveFile remembers a failed write, and `commit()`
    // then returns false and leaves the old file in place.
    file.write(document);
    QVERIFY(file.commit());
}

/// The bar's entries as the window shows them.
QStringList shownBarEntries(const QWidget &root)
{
    QStringList names;
    // Counts up until a number has no widget, so the entries must be numbered without gaps from
    // `barDestination0`. A hidden entry is skipped without ending the count.
    for (int index = 0;; ++index) {
        auto *entry = root.findChild<QWidget *>(QStringLiteral("barDestination%1").arg(index));
        if (!entry) {
            return names;
        }
        if (entry->isVisible()) {
            names.append(entry->accessibleName());
        }
    }
}

// Null both when the label was never made and when it exists but is hidden, so the test can wait
// for either change with one comparison.
QWidget *shownProblem(const QWidget &root)
{
    auto *problem = root.findChild<QWidget *>(QStringLiteral("previewProblem"));
    return problem && problem->isVisible() ? problem : nullptr;
}

} // namespace

class AuthorPreviewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives an address, a document and the home address expected from the two; an empty
    // `given` means that the author named none.
    void homeAddressComesFromTheDocumentUnlessGiven_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("home");
        const QByteArray barLink = "{\"nav_bottom_bar\": {\"menu\": [{\"name\": \"Mail\", \"link_type\": \"custom\", "
                                   "\"link\": \"mailto:a@b.c\"},"
                                   "               {\"name\": \"Orders\", \"link_type\": \"custom\", \"link\": "
                                   "\"https://shop.example.com/orders?x=1\"}]}}";
        QTest::newRow("given") << "https://given.example.org/" << barLink << "https://given.example.org/";
        // The mailto entry comes first but is no web address, so the second entry decides. Only
        // its origin is kept: `/orders?x=1` becomes `/`.
        QTest::newRow("the first web link of the bar") << "" << barLink << "https://shop.example.com/";
        // Without a bottom bar a menu link serves as well; plain http is accepted and the port
        // 47312 stays in the address.
        QTest::newRow("a drawer's link")
            << ""
            << QByteArray("{\"nav_popup_menus\": {\"secondary_menu\": [{\"name\": \"Help\", \"link_type\": \"custom\","
                          "                                   \"link\": \"http://127.0.0.1:47312/help\"}]}}")
            << "http://127.0.0.1:47312/";
        // Expects whatever `homeAddress()` answers while the rows are made, which is before the
        // next test sets another address for the run.
        QTest::newRow("no web link") << "" << QByteArray("{}") << homeAddress();
    }

    void homeAddressComesFromTheDocumentUnlessGiven()
    {
        QFETCH(QString, given);
        QFETCH(QByteArray, document);
        QFETCH(QString, home);
        QCOMPARE(author_preview::previewHomeAddress(given, author_preview::readPreviewDocument(document)), home);
    }

    // Runs the whole program over one file and saves it four more times: an added entry, broken
    // JSON, a refused value and a good document again. The page loaded at the start must live
    // through all of them.
    void savedChangesRebuildTheChromeAndTheFaultsAreShown()
    {
        testing::FixtureServer site;
        site.addPage(QStringLiteral("/home"), "<html><head><title>Home</title></head><body>home</body></html>");
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("my-site.json"));
        save(path, documentWithEntries({QStringLiteral("Home"), QStringLiteral("Orders")}, site.url(QString())));

        platform::registerIniPreferenceStore();
        platform::ServiceRegistry registry(QStringLiteral("linux"));
        const author_preview::AuthorPreviewStart start = author_preview::readPreviewStart(path);
        QVERIFY2(start.config && !start.problem, qPrintable(start.problem.value_or(QString())));
        // Has to come before the entry point runs, since the first page loaded must be the
        // server's `/home`, whose title and request count are checked below.
        setHomeAddressOfThisRun(site.url(QStringLiteral("/home")).toString());
        author_preview::AuthorPreviewStartUpSteps steps(&registry);
        steps.preview(path, start);
        testing::await(runEntryPoint({}, &steps));
        QWidget *root = steps.root.get();
        QTRY_VERIFY_WITH_TIMEOUT(root->isVisible(), 2000);
        QVERIFY(root->windowTitle().contains(u"for site authors"));
        // Taken once and asked again at the end, so the rebuilds must keep this very page object,
        // not only its address.
        QWebEnginePage *page = root->findChild<QWebEngineView *>()->page();
        // The load must be over before the mark is set, or the script could mark a document that
        // the load then replaces.
        QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("Home"), 10'000);
        QCOMPARE(shownBarEntries(*root), (QStringList{QStringLiteral("Home"), QStringLiteral("Orders")}));
        // A mark in the page's own state: it survives only if the page is not loaded again.
        page->runJavaScript(QStringLiteral("window.stillTheSamePage = 'yes'"));

        save(path, documentWithEntries({QStringLiteral("Home"), QStringLiteral("Orders"), QStringLiteral("Gifts")},
                                       site.url(QString())));
        // The entries are looked up anew at every try, because a rebuild may replace the widgets;
        // the limit of 1000 ms is the promised second.
        QTRY_COMPARE_WITH_TIMEOUT(
            shownBarEntries(*root),
            (QStringList{QStringLiteral("Home"), QStringLiteral("Orders"), QStringLiteral("Gifts")}), 1000);

        save(path, "{\"nav_bottom_bar\": {\"menu\": [}");
        QTRY_VERIFY_WITH_TIMEOUT(shownProblem(*root) != nullptr, 1000);
        // Kept so that the next fault can be told from this one.
        const QString problem = qobject_cast<QLabel *>(shownProblem(*root))->text();
        QVERIFY2(problem.startsWith(u"my-site.json does not read: The configuration is not valid JSON"),
                 qPrintable(problem));
        QCOMPARE(shownBarEntries(*root).size(), 3); // the last chrome that read stays
        QVERIFY(root->isVisible());

        // A document that is JSON but breaks the reader's rules is refused the same way.
        save(path, "{\"nav_bottom_bar\": {\"enable_bottom_bar\": \"yes\"}}");
        // The first problem is still on show, so waiting for a visible label would succeed at
        // once; only a changed text proves that the second document was read.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QLabel *>(shownProblem(*root))->text() != problem, 1000);

        // Goes from three entries to two, so the rebuild must also take entries away, and a good
        // document must clear the problem.
        save(path, documentWithEntries({QStringLiteral("Home"), QStringLiteral("Basket")}, site.url(QString())));
        QTRY_VERIFY_WITH_TIMEOUT(shownProblem(*root) == nullptr, 1000);
        QTRY_COMPARE_WITH_TIMEOUT(shownBarEntries(*root),
                                  (QStringList{QStringLiteral("Home"), QStringLiteral("Basket")}), 1000);

        QTRY_COMPARE(testing::pageValue(page, QStringLiteral("window.stillTheSamePage")), QStringLiteral("yes"));
        // The mark shows that this page was not reloaded; the count also rules out a second load
        // of `/home` by another view.
        QCOMPARE(site.requests().count(QStringLiteral("/home")), 1);
    }
};

SITESHELL_TEST_MAIN(AuthorPreviewTest)
#include "author_preview_test.moc"
