/*
 * Runs the built command-line tools on small documents and compares exit status, standard output
 * and standard error with the expected text. A test with several cases comes as a pair: the
 * function ending in _data fills a table, and Qt Test calls its partner once per row, where QFETCH
 * takes the columns by name. runOnDocument writes the row's document to a temporary file and hands
 * its path to runTool, which starts the tool. The last pair gives the same icon to a second
 * program as well, so that both must agree on what they refuse.
 */
#include "support/program_run.h"
#include "support/single_quotes.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using siteshell::testing::q;

namespace {

using Run = siteshell::testing::ProgramRun;

// The path of the tool is a string literal that the build defines as a macro; QStringLiteral needs
// a literal, so a variable would not do here.
Run runTool(const QStringList &arguments)
{
    return siteshell::testing::runProgram(QStringLiteral(SITESHELL_CONFIG_TOOL), arguments);
}

/// Runs the tool with `command` on a file holding `document`, then `options`.
Run runOnDocument(const QString &command, const QString &document, const QStringList &options = {})
{
    // The folder is removed with its file when this object goes out of scope, which is after
    // runTool has returned its result.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.json"));
    QFile file(path);
    // The tool's own statuses are 0, 1 and 2, so -1 matches no expected status and a failed setup
    // cannot pass for a result.
    if (!file.open(QIODevice::WriteOnly)) {
        return {-1, {}, "cannot write the document"};
    }
    file.write(document.toUtf8());
    // Closing writes out the buffered bytes; the tool opens the file by its path and could
    // otherwise find it empty or cut short.
    file.close();
    // The order counts: the tool takes the file as its second argument and looks for options after
    // it.
    return runTool(QStringList{command, path} + options);
}

} // namespace

class SiteshellConfigTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void check_data()
    {
        // The column names and types must be the ones that check() fetches. Output is held as
        // bytes, so the comparison includes the final line break.
        QTest::addColumn<QString>("document");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        // q() lets a document be written with single quotes where JSON has double ones, which
        // saves escaping them in C++.
        QTest::newRow("reads and maps") << q("{'design': {'text_color': '#0D8E6A'}}") << 0 << QByteArray("ok\n")
                                        << QByteArray();
        // The wrong type is found while the document is read. A refusal leaves standard output
        // empty, so a script that captures it gets no half result.
        QTest::newRow("reading error")
            << q("{'design': {'show_app_header': 'yes'}}") << 1 << QByteArray()
            << QByteArray("error: Type error at \"design.show_app_header\": found a string, expected a boolean\n");
        // This one reads well, since the colour is just a text at that point; converting it fails,
        // because the three-digit form is not accepted.
        QTest::newRow("mapping error") << q("{'nav_bottom_bar': {'text_color': '#F00'}}") << 1 << QByteArray()
                                       << QByteArray("error: Invalid HEX color format: #F00\n");
        // Two pairs of colours on both sides of the limit of 4.5:1: white on #0D8E6A gives 4.12:1
        // and is reported, while #767676 on white gives about 4.54:1 and must stay unmentioned.
        // The warning goes to standard error, and the status remains 0.
        QTest::newRow("low contrast: a warning, still ok")
            << q("{'design': {'text_color': '#FFFFFF', 'background_color': '#0D8E6A'}, "
                 "'nav_popup_menus': {'text_color': '#767676', 'background_color': '#FFFFFF'}}")
            << 0 << QByteArray("ok\n")
            << QByteArray(
                   "warning: low contrast: design.text_color #FFFFFF on design.background_color #0D8E6A: 4.12:1, "
                   "less than 4.5:1\n");
        // Offsets count from zero: the lone brace is at 0, so the text runs out at 1.
        QTest::newRow("not JSON")
            << QStringLiteral("{") << 1 << QByteArray()
            << QByteArray("error: The configuration is not valid JSON: unterminated object at offset 1\n");
    }

    void check()
    {
        QFETCH(QString, document);
        QFETCH(int, status);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        const Run run = runOnDocument(QStringLiteral("check"), document);
        QCOMPARE(run.status, status);
        QCOMPARE(run.out, out);
        QCOMPARE(run.err, err);
    }

    // Status 2 means that no document was judged, because the file could not be read or the
    // arguments were wrong; status 1 is kept for a document that was refused.
    void missingFileAndBadUsageExitWithTwo()
    {
        const Run missing = runTool({QStringLiteral("check"), QStringLiteral("/nonexistent/site.json")});
        QCOMPARE(missing.status, 2);
        // Only the start is compared, because the reason that follows is the error text of the
        // file system.
        QVERIFY2(missing.err.startsWith("error: cannot read /nonexistent/site.json"), missing.err);
        // An unknown command, no arguments at all, and desktop-actions without its --executable
        // option. The arguments are checked before the file is opened, so "x" need not exist.
        QCOMPARE(runTool({QStringLiteral("verify"), QStringLiteral("x")}).status, 2);
        QCOMPARE(runTool({}).status, 2);
        QCOMPARE(runTool({QStringLiteral("desktop-actions"), QStringLiteral("x")}).status, 2);
        // The program's name stands bare on the Exec lines: one that would need quoting is refused.
        QCOMPARE(runTool({QStringLiteral("desktop-actions"), QStringLiteral("x"), QStringLiteral("--executable"),
                          QStringLiteral("my shop")})
                     .status,
                 2);
    }

    void dump_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected"); // compact JSON, or the error line
        // The records keep the colour as written, spaces included, while the presentation part has
        // it as #80FF0000. The row also fixes several conversions: 2.5 is read as 2, the icon
        // object shrinks to its address, the text 'true' grants a permission as the boolean does,
        // and the permissions come out with the camera first although the document names the
        // microphone first.
        QTest::newRow("records, text and colours")
            << q("{'design': {'show_app_header': true, 'background_color': ' #80ff0000 '}, 'privacy_policy_url': "
                 "'https://127.0.0.1/p',"
                 " 'nav_bottom_bar': {'menu': [{'name': 'Mail', 'link_type': 'email', 'icon': {'original_url': "
                 "'https://127.0.0.1/m.png'}}]},"
                 " 'admob': {'ad_units': [{'show_after': 2.5}]}, 'permissions': {'microphone': true, 'camera': "
                 "'true'}}")
            << 0
            << q("{'config':{'admob':{'ad_units':[{'show_after':2}]},'design':{'background_color':' #80ff0000 "
                 "','show_app_header':true},"
                 "'nav_bottom_bar':{'menu':[{'icon':'https://127.0.0.1/m.png','link_type':'email','name':'Mail'}]},"
                 "'permissions':['camera','microphone'],'privacy_policy_url':'https://127.0.0.1/p'},"
                 "'presentation':{'design':{'background_color':'#80FF0000'},'nav_bottom_bar':{}},"
                 "'text':'Config(design: Design, navPopupMenus: null, navBottomBar: NavBottomBar, admob: AdMob, "
                 "privacyPolicyUrl: https://127.0.0.1/p, "
                 "permissions: [AppPermission.camera, AppPermission.microphone], firebasePushNotifications: null)'}");
        // The six digits get the opaque alpha FF in front before they are parsed, hence FFGG0000
        // in the message. The status is 0 because the records could be read and are printed.
        QTest::newRow("mapping fails, records still shown")
            << q("{'nav_popup_menus': {'separator_color': 'GG0000'}}") << 0
            << q("{'config':{'nav_popup_menus':{'separator_color':'GG0000'}},'presentation_error':'Invalid hexadecimal "
                 "number: FFGG0000',"
                 "'text':'Config(design: null, navPopupMenus: NavPopupMenus, navBottomBar: null, admob: null, "
                 "privacyPolicyUrl: null, "
                 "permissions: null, firebasePushNotifications: null)'}");
        // Without records there is nothing to dump, so this fails. q() turns the quotes of the
        // expected message into double ones too.
        QTest::newRow("reading fails") << q("{'design': []}") << 1
                                       << q("error: Type error at 'design': found an array, expected an object");
    }

    void dump()
    {
        QFETCH(QString, document);
        QFETCH(int, status);
        QFETCH(QString, expected);
        const Run run = runOnDocument(QStringLiteral("dump"), document);
        QCOMPARE(run.status, status);
        if (status == 0) {
            // The tool prints indented JSON. Parsing it and writing it compactly again leaves the
            // layout out of the comparison; the keys come out sorted, so the expected text lists
            // them alphabetically.
            const QJsonDocument printed = QJsonDocument::fromJson(run.out);
            QVERIFY2(printed.isObject(), run.out);
            QCOMPARE(QString::fromUtf8(printed.toJson(QJsonDocument::Compact)), expected);
        } else {
            // The expected text has no line break at its end, the printed error line does.
            QCOMPARE(QString::fromUtf8(run.err).trimmed(), expected);
        }
    }

    void desktopActions_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        // Home, Shop, A, B and C fill the five places and D is left out. On the way the mail link,
        // the entry without a name, the ftp address and the entry without a link are passed over
        // without using up a number.
        QTest::newRow("the first five web entries, bar then drawer")
            << q("{'nav_bottom_bar': {'menu': [{'name': 'Home', 'link': 'https://127.0.0.1/'},"
                 " {'name': 'Mail', 'link_type': 'email', 'link': 'https://127.0.0.1/m'}, {'link': "
                 "'https://127.0.0.1/no-name'}]},"
                 " 'nav_popup_menus': {'primary_menu': [{'name': 'Shop', 'link_type': 'custom', 'link': "
                 "'http://127.0.0.1/s'},"
                 " {'name': 'Other', 'link_type': 'custom', 'link': 'ftp://127.0.0.1/f'}, {'name': 'Named only'}],"
                 " 'secondary_menu': [{'name': 'A', 'link': 'https://127.0.0.1/a'}, {'name': 'B', 'link': "
                 "'https://127.0.0.1/b'},"
                 " {'name': 'C', 'link': 'https://127.0.0.1/c'}, {'name': 'D', 'link': 'https://127.0.0.1/d'}]}}")
            << 0
            << QByteArray("Actions=entry1;entry2;entry3;entry4;entry5;\n"
                          "\n[Desktop Action entry1]\nName=Home\nExec=shop \"https://127.0.0.1/\"\n"
                          "\n[Desktop Action entry2]\nName=Shop\nExec=shop \"http://127.0.0.1/s\"\n"
                          "\n[Desktop Action entry3]\nName=A\nExec=shop \"https://127.0.0.1/a\"\n"
                          "\n[Desktop Action entry4]\nName=B\nExec=shop \"https://127.0.0.1/b\"\n"
                          "\n[Desktop Action entry5]\nName=C\nExec=shop \"https://127.0.0.1/c\"\n")
            << QByteArray();
        // A line break would start a key of its own; the Exec argument is quoted, then written
        // as a string value (a backslash in the address is four), and a % is not a field code.
        QTest::newRow("hostile name and address")
            << q("{'nav_bottom_bar': {'menu': [{'name': 'Say \\'hi\\' 100%\\nExec=evil \\\\ end\\t',"
                 " 'link': 'https://127.0.0.1/q?a=\\'1\\'&b=`$(id)`&c=\\\\%41\\nExec=evil'}]}}")
            << 0
            << QByteArray("Actions=entry1;\n"
                          "\n[Desktop Action entry1]\nName=Say \"hi\" 100%\\nExec=evil \\\\ end\\t\n"
                          "Exec=shop "
                          "\"https://127.0.0.1/q?a=\\\\\"1\\\\\"&b=\\\\`\\\\$(id)\\\\`&c=\\\\\\\\%%41\\nExec=evil\"\n")
            << QByteArray();
        // The output is wholly empty: an "Actions=" line without entries would be wrong here.
        QTest::newRow("no web entry: nothing")
            << q("{'nav_bottom_bar': {'menu': [{'name': 'Call', 'link_type': 'call', 'link': '1'}]}}") << 0
            << QByteArray() << QByteArray();
        // The actions are built from the mapped configuration, so a mapping error ends this
        // command, unlike dump.
        QTest::newRow("mapping error") << q("{'nav_bottom_bar': {'text_color': '#F00'}}") << 1 << QByteArray()
                                       << QByteArray("error: Invalid HEX color format: #F00\n");
    }

    void desktopActions()
    {
        QFETCH(QString, document);
        QFETCH(int, status);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        const Run run = runOnDocument(QStringLiteral("desktop-actions"), document,
                                      {QStringLiteral("--executable"), QStringLiteral("shop")});
        // The error text is compared first, so a run that fails unexpectedly shows its message and
        // not just a different status.
        QCOMPARE(run.err, err);
        QCOMPARE(run.status, status);
        QCOMPARE(run.out, out);
    }

    // The build's two readers of the program's icon: the check before the program is compiled
    // (the icon is built into it) and the renderer of the packaged sizes.
    void iconsThatReferOutside_data()
    {
        QTest::addColumn<QString>("svg");
        QTest::addColumn<QString>("reference"); // empty: the icon is taken
        const auto svg = [](const char *inside) {
            return q("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 8 8'>") + q(inside) + u"</svg>";
        };
        // A reference that starts with # points into the same document and is accepted, even
        // though no element here has the id g.
        QTest::newRow("self-contained") << svg("<rect width='8' height='8' fill='url(#g)'/>") << QString();
        QTest::newRow("a local file") << svg("<image href='/etc/hostname'/>")
                                      << QStringLiteral("<image href=\"/etc/hostname\"> (line 1)");
        // An address inside style rules is found as well; it is reported with its element and
        // without a line number.
        QTest::newRow("a network address in CSS")
            << svg("<style>rect { fill: url(https://tracker.example/a.png) }</style>")
            << QStringLiteral("url(https://tracker.example/a.png) in a <style>");
    }

    void iconsThatReferOutside()
    {
        QFETCH(QString, svg);
        QFETCH(QString, reference);
        // The helper names the file site.json, which does no harm: check-icon looks at the bytes
        // and not at the file's name.
        const Run check = runOnDocument(QStringLiteral("check-icon"), svg);
        QTemporaryDir folder;
        const QString icon = folder.filePath(QStringLiteral("icon.svg"));
        QFile file(icon);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(svg.toUtf8());
        file.close();
        // The arguments are the icon, the folder for the pictures and one size, so an accepted
        // icon must yield sizes/16x16.png.
        const Run render =
            siteshell::testing::runProgram(QStringLiteral(SITESHELL_ICON_TOOL),
                                           {icon, folder.filePath(QStringLiteral("sizes")), QStringLiteral("16")});
        // Taken before the cases part, since both need it: the picture must exist for an accepted
        // icon and must be absent for a refused one.
        const bool rendered = QFile::exists(folder.filePath(QStringLiteral("sizes/16x16.png")));
        if (reference.isEmpty()) {
            QCOMPARE(check.status, 0);
            QCOMPARE(check.out, QByteArray("ok\n"));
            QVERIFY2(render.status == 0 && rendered, render.err);
            return;
        }
        QCOMPARE(check.status, 1);
        // The message goes on with the general rule after the reference, so the start and the rule
        // are checked separately.
        QVERIFY2(check.err.startsWith(
                     QByteArray("error: the icon refers to something outside itself, " + reference.toUtf8())),
                 check.err);
        QVERIFY2(check.err.contains("an icon must hold everything it shows"), check.err);
        QCOMPARE(render.status, 1);
        QVERIFY2(render.err.contains(reference.toUtf8()), render.err);
        QVERIFY(!rendered);
    }
};

// A core application is enough: the tests start programs and compare text, so they need no
// display.
QTEST_GUILESS_MAIN(SiteshellConfigTest)
#include "siteshell_config_test.moc"
