// The page's load as the screen hears of it, driven by the engine's signals in the orders the
// engine gives them (seen on the real engine: the decision comes before the load's start).

#include "platform/web_view/page_load.h"

#include <QTest>

using namespace siteshell::platform;
using namespace Qt::StringLiterals;

namespace {

using Phase = PageLoad::Phase;

/// "a" is https://a.example/, "a/2" a page of the same origin, https://a.example/2.
QUrl address(const QString &name)
{
    // A name without a slash gives an empty path. Whatever follows the first slash goes into the
    // path whole, further slashes included.
    return QUrl(u"https://" + name.section(u'/', 0, 0) + u".example/" + name.section(u'/', 1));
}

QString nameOf(const QUrl &url)
{
    const QString path = url.path().mid(1);
    return url.host().section(u'.', 0, 0) + (path.isEmpty() ? QString() : u'/' + path);
}

// The reports keep their order in the text, so a comparison checks the sequence as well as the
// kinds. No reports give an empty string, which is how a row expects silence.
QString textOf(const PageLoad::Reports &reports)
{
    QStringList lines;
    for (const PageLoad::Report &report : reports) {
        const char *kind = report.kind == PageLoad::Report::Kind::start  ? "start"
                           : report.kind == PageLoad::Report::Kind::stop ? "stop"
                                                                         : "failure";
        lines.append(QLatin1StringView(kind) + u' ' + nameOf(report.url));
    }
    return lines.join(u", ");
}

/// Plays the engine's signals, one per word pair ("allow a", "start a", "commit b", "settled",
/// "succeeded b", ...), and returns what the screen heard.
QString play(PageLoad &load, const QString &script)
{
    PageLoad::Reports heard;
    // Lives for one script only: a settling still due at the end of the "before" script is not
    // carried into the next one.
    bool settleDue = false;
    for (const QString &step : script.split(u';', Qt::SkipEmptyParts)) {
        const QStringList words = step.trimmed().split(u' ');
        const QString &verb = words[0];
        const QUrl url = words.size() > 1 ? address(words[1]) : QUrl();
        if (verb == u"allow" || verb == u"refuse") {
            load.answered(url, verb == u"allow");
        } else if (verb == u"start") {
            heard += load.started(url);
        } else if (verb == u"commit") {
            // addressChanged() stands on the left of || so that it is called even when a settling
            // is already due. The other way round, a second commit before "settled" would never
            // reach the load.
            settleDue = load.addressChanged(url) || settleDue;
        } else if (verb == u"settled") {
            // Clearing the flag as it is read lets one "settled" answer the commits before it
            // once. A "settled" that no commit asked for does nothing.
            if (std::exchange(settleDue, false)) {
                heard += load.commitSettled();
            }
        } else {
            static const QHash<QString, PageLoad::Ending> endings{{u"succeeded"_s, PageLoad::Ending::succeeded},
                                                                  {u"stopped"_s, PageLoad::Ending::stopped},
                                                                  {u"failed"_s, PageLoad::Ending::failed},
                                                                  {u"unreachable"_s, PageLoad::Ending::unreachable}};
            // Without this check a misspelled word in a script would quietly play as the Ending
            // with value zero, which is what value() returns for an unknown key.
            Q_ASSERT(endings.contains(verb));
            heard += load.ended(endings.value(verb), url);
        }
    }
    return textOf(heard);
}

} // namespace

Q_DECLARE_METATYPE(PageLoad::Phase)

class PageLoadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void transitions_data()
    {
        QTest::addColumn<QString>("before"); // what happened earlier, whose reports are not looked at
        QTest::addColumn<QString>("engineSignals");
        QTest::addColumn<QString>("heard");
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<QString>("shown");

        // The usual earlier history: page a fully loaded and named. Rows that start from it can
        // show whether a later load leaves "a" in place or replaces it.
        const QString onA = u"allow a; start a; commit a; settled; succeeded a"_s;
        QTest::newRow("a page loads") << QString() << u"allow a; start a; commit a; settled; succeeded a"_s
                                      << u"start a, stop a"_s << Phase::shown << u"a"_s;
        // Neither started() nor addressChanged() adds a report here: the load is committing, and
        // the named address is still empty.
        QTest::newRow("its start waits for the commit to settle")
            << QString() << u"allow a; start a; commit a"_s << QString() << Phase::committing << QString();
        QTest::newRow("until then it goes on loading")
            << QString() << u"allow a; start a; commit a; settled"_s << u"start a"_s << Phase::committed << u"a"_s;
        QTest::newRow("a redirect to another site is named by where it went")
            << onA << u"allow hop; start hop; allow b; commit b; settled; succeeded b"_s << u"start b, stop b"_s
            << Phase::shown << u"b"_s;
        QTest::newRow("before its commit, a redirected load names nothing")
            << onA << u"allow hop; start hop; allow b"_s << QString() << Phase::redirected << u"a"_s;
        // No "settled" comes in this script, so it is ended() that has to report the start of b
        // before its stop.
        QTest::newRow("a redirect that commits and ends before it settles")
            << onA << u"allow hop; start hop; allow b; commit b; succeeded b"_s << u"start b, stop b"_s << Phase::shown
            << u"b"_s;
        // The later "stopped b" ends a load that never committed, so nothing is heard, and the
        // phase returns from redirected to shown with a still named.
        QTest::newRow("a refused redirect leaves the page as it was")
            << onA << u"allow hop; start hop; refuse b; stopped b"_s << QString() << Phase::shown << u"a"_s;
        QTest::newRow("a refused first navigation that the engine ends")
            << onA << u"refuse x; start x; failed x"_s << QString() << Phase::shown << u"a"_s;
        QTest::newRow("a held navigation, allowed and issued again")
            << onA << u"refuse b; allow b; start b; commit b; settled; succeeded b"_s << u"start b, stop b"_s
            << Phase::shown << u"b"_s;
        QTest::newRow("a download is no page")
            << onA << u"allow dl; start dl; stopped dl"_s << QString() << Phase::shown << u"a"_s;
        QTest::newRow("a reload keeps the address and names it at its end")
            << onA << u"allow a; start a; succeeded a"_s << u"start a, stop a"_s << Phase::shown << u"a"_s;
        // The commit of x comes before the news that it is unreachable. No "start x" may be heard
        // for it, not even from the late "settled", and a stays the named address.
        QTest::newRow("an unreachable address shows no page of its own")
            << onA << u"allow x; start x; commit x; unreachable x; settled"_s << u"failure x"_s << Phase::showsError
            << u"a"_s;
        QTest::newRow("an unreachable redirect target")
            << onA << u"allow hop; start hop; allow x; commit x; unreachable x; settled"_s << u"failure x"_s
            << Phase::showsError << u"a"_s;
        // The retry sends no commit, since x is already the address in the engine. The earlier
        // script does not begin with a page that loaded, so the named address is empty throughout.
        QTest::newRow("trying the unreachable address again, in vain")
            << u"allow x; start x; commit x; unreachable x"_s << u"allow x; start x; unreachable x"_s << u"failure x"_s
            << Phase::showsError << QString();
        // With no commit in the retry, the success itself has to name x: both reports come from
        // ended().
        QTest::newRow("trying it again once it is there")
            << u"allow x; start x; commit x; unreachable x"_s << u"allow x; start x; succeeded x"_s
            << u"start x, stop x"_s << Phase::shown << u"x"_s;
        // Unlike "unreachable", a plain failure after the commit names b. The commit had not
        // settled, so "start b" is reported first, then the failure.
        QTest::newRow("another failure shows the engine's page under its address")
            << onA << u"allow b; start b; commit b; failed b"_s << u"start b, failure b"_s << Phase::failed << u"b"_s;
        // The commit of b is still unsettled when c starts. started() reports b at that moment, or
        // its start would be lost; c itself is not named yet.
        QTest::newRow("a new load names the committed one first")
            << onA << u"allow b; start b; commit b; allow c; start c"_s << u"start b"_s << Phase::started << u"b"_s;
        // A stop after the commit names b and leaves it shown, but reports neither a stop nor a
        // failure.
        QTest::newRow("the user stops a committed load")
            << onA << u"allow b; start b; commit b; stopped b"_s << u"start b"_s << Phase::shown << u"b"_s;
        QTest::newRow("a move within the document outside a load")
            << onA << u"commit a/2"_s << QString() << Phase::shown << u"a"_s;
        // a/2 shares its origin with the named a, so this commit does not belong to the load of b
        // and its "settled" reports nothing. The later commit of b is the one that counts.
        QTest::newRow("a move within the document while another site's page is on its way")
            << onA << u"allow b; start b; commit a/2; settled; commit b; settled; succeeded b"_s << u"start b, stop b"_s
            << Phase::shown << u"b"_s;
        // No "allow" or "start" precedes this commit. The differing origin alone makes it a new
        // document, and as no ending follows, the phase stays committed.
        QTest::newRow("another origin's document is never a move within the one named")
            << onA << u"commit b; settled"_s << u"start b"_s << Phase::committed << u"b"_s;
        // The success arrives for b while a/2 is named, so ended() reports a start for b before
        // its stop. Otherwise the screen would hear a stop for an address it never heard start.
        QTest::newRow("a load that ends on another origin than the one named")
            << onA << u"allow a/2; start a/2; commit a/2; settled; succeeded b"_s << u"start a/2, start b, stop b"_s
            << Phase::shown << u"b"_s;
        QTest::newRow("the end of a load superseded by another")
            << onA << u"allow b; start b; commit b; settled; succeeded b; stopped c"_s << u"start b, stop b"_s
            << Phase::shown << u"b"_s;
    }
    void transitions()
    {
        QFETCH(QString, before);
        QFETCH(QString, engineSignals);
        QFETCH(QString, heard);
        QFETCH(Phase, phase);
        QFETCH(QString, shown);
        // A fresh load for each row. The "before" script leaves its mark on this object alone, as
        // its reports are dropped and play() keeps nothing between calls.
        PageLoad load;
        play(load, before);
        QCOMPARE(play(load, engineSignals), heard);
        QCOMPARE(load.phase(), phase);
        QCOMPARE(load.namedAddress().isEmpty() ? QString() : nameOf(load.namedAddress()), shown);
    }
};

// PageLoad is driven by plain calls, so neither a window nor the web engine is needed.
QTEST_GUILESS_MAIN(PageLoadTest)
#include "page_load_test.moc"
