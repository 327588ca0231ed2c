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

Run runTool(const QStringList &arguments)
{
    return siteshell::testing::runProgram(QStringLiteral(SITESHELL_CONFIG_TOOL), arguments);
}

/// Runs the tool with `command` on a file holding `document`.
Run runOnDocument(const QString &command, const QString &document)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return {-1, {}, "cannot write the document"};
    }
    file.write(document.toUtf8());
    file.close();
    return runTool({command, path});
}

} // namespace

class SiteshellConfigTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void check_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("reads and maps") << q("{'design': {'text_color': '#0D8E6A'}}") << 0 << QByteArray("ok\n") << QByteArray();
        QTest::newRow("reading error") << q("{'design': {'show_app_header': 'yes'}}") << 1 << QByteArray()
            << QByteArray("error: Type error at \"design.show_app_header\": found a string, expected a boolean\n");
        QTest::newRow("mapping error") << q("{'nav_bottom_bar': {'text_color': '#F00'}}") << 1 << QByteArray()
            << QByteArray("error: Invalid HEX color format: #F00\n");
        QTest::newRow("low contrast: a warning, still ok")
            << q("{'design': {'text_color': '#FFFFFF', 'background_color': '#0D8E6A'}, "
                 "'nav_popup_menus': {'text_color': '#767676', 'background_color': '#FFFFFF'}}")
            << 0 << QByteArray("ok\n")
            << QByteArray("warning: low contrast: design.text_color #FFFFFF on design.background_color #0D8E6A: 4.12:1, "
                          "less than 4.5:1\n");
        QTest::newRow("not JSON") << QStringLiteral("{") << 1 << QByteArray()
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

    void missingFileAndBadUsageExitWithTwo()
    {
        const Run missing = runTool({QStringLiteral("check"), QStringLiteral("/nonexistent/site.json")});
        QCOMPARE(missing.status, 2);
        QVERIFY2(missing.err.startsWith("error: cannot read /nonexistent/site.json"), missing.err);
        QCOMPARE(runTool({QStringLiteral("verify"), QStringLiteral("x")}).status, 2);
        QCOMPARE(runTool({}).status, 2);
    }

    void dump_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected"); // compact JSON, or the error line
        QTest::newRow("records, text and colours")
            << q("{'design': {'show_app_header': true, 'background_color': ' #80ff0000 '}, 'privacy_policy_url': 'https://127.0.0.1/p',"
                 " 'nav_bottom_bar': {'menu': [{'name': 'Mail', 'link_type': 'email', 'icon': {'original_url': 'https://127.0.0.1/m.png'}}]},"
                 " 'admob': {'ad_units': [{'show_after': 2.5}]}, 'permissions': {'microphone': true, 'camera': 'true'}}")
            << 0
            << q("{'config':{'admob':{'ad_units':[{'show_after':2}]},'design':{'background_color':' #80ff0000 ','show_app_header':true},"
                 "'nav_bottom_bar':{'menu':[{'icon':'https://127.0.0.1/m.png','link_type':'email','name':'Mail'}]},"
                 "'permissions':['camera','microphone'],'privacy_policy_url':'https://127.0.0.1/p'},"
                 "'presentation':{'design':{'background_color':'#80FF0000'},'nav_bottom_bar':{}},"
                 "'text':'Config(design: Design, navPopupMenus: null, navBottomBar: NavBottomBar, admob: AdMob, privacyPolicyUrl: https://127.0.0.1/p, "
                 "permissions: [AppPermission.camera, AppPermission.microphone], firebasePushNotifications: null)'}");
        QTest::newRow("mapping fails, records still shown")
            << q("{'nav_popup_menus': {'separator_color': 'GG0000'}}") << 0
            << q("{'config':{'nav_popup_menus':{'separator_color':'GG0000'}},'presentation_error':'Invalid hexadecimal number: FFGG0000',"
                 "'text':'Config(design: null, navPopupMenus: NavPopupMenus, navBottomBar: null, admob: null, privacyPolicyUrl: null, "
                 "permissions: null, firebasePushNotifications: null)'}");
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
            const QJsonDocument printed = QJsonDocument::fromJson(run.out);
            QVERIFY2(printed.isObject(), run.out);
            QCOMPARE(QString::fromUtf8(printed.toJson(QJsonDocument::Compact)), expected);
        } else {
            QCOMPARE(QString::fromUtf8(run.err).trimmed(), expected);
        }
    }
};

QTEST_GUILESS_MAIN(SiteshellConfigTest)
#include "siteshell_config_test.moc"
