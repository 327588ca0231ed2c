#include "features/config/data/config_document.h"
#include "features/config/domain/config_json.h"
#include "features/config/domain/json_reading.h"

#include <QJsonDocument>
#include <QTest>

using namespace siteshell;

namespace {

/// Documents and messages are written with single quotes for readability.
QString q(const char *text)
{
    return QString::fromUtf8(text).replace(u'\'', u'"');
}

/// What reading gave: the records as compact JSON, or the error's message.
QString readingOutcome(const QString &document)
{
    try {
        return QString::fromUtf8(QJsonDocument(configToJson(readConfigDocument(document.toUtf8()))).toJson(QJsonDocument::Compact));
    } catch (const std::exception &error) {
        return u"error: " + QString::fromUtf8(error.what());
    }
}

const QString kBuiltIn = q("{'design': {'website_title': 'Velmora'}, 'nav_popup_menus': {}, 'nav_bottom_bar': {}, 'admob': {}, 'permissions': {}, 'firebase_push_notifications': {}}");

} // namespace

class ConfigReadingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readingRules_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("outcome");

        QTest::newRow("empty document") << QStringLiteral("{}") << "{}";
        QTest::newRow("built-in document") << kBuiltIn
            << q("{'admob':{},'design':{},'firebase_push_notifications':{},'nav_bottom_bar':{},'nav_popup_menus':{},'permissions':[]}");
        QTest::newRow("null section is absent") << q("{'design': null}") << "{}";
        QTest::newRow("array section") << q("{'design': []}")
            << q("error: Type error at 'design': found an array, expected an object");
        QTest::newRow("switches, texts unchanged")
            << q("{'design': {'show_app_header': true, 'show_kebab_menu': false, 'custom_title': '  Hi ', 'title_alignment': ''}}")
            << q("{'design':{'custom_title':'  Hi ','show_app_header':true,'show_kebab_menu':false,'title_alignment':''}}");
        QTest::newRow("string true in a switch") << q("{'design': {'show_app_header': 'true'}}")
            << q("error: Type error at 'design.show_app_header': found a string, expected a boolean");
        QTest::newRow("number as a colour text") << q("{'nav_popup_menus': {'text_color': 255}}")
            << q("error: Type error at 'nav_popup_menus.text_color': found a number, expected a string");
        QTest::newRow("empty policy address kept") << q("{'privacy_policy_url': ''}") << q("{'privacy_policy_url':''}");

        QTest::newRow("permissions: empty object") << q("{'permissions': {}}") << q("{'permissions':[]}");
        QTest::newRow("permissions: array") << q("{'permissions': ['camera']}") << "{}";
        QTest::newRow("permissions: string") << q("{'permissions': 'camera'}") << "{}";
        QTest::newRow("permissions: true and \"true\"")
            << q("{'permissions': {'microphone': 'true', 'camera': true, 'foregroundLocation': false}}")
            << q("{'permissions':['camera','microphone']}");
        QTest::newRow("permissions: near misses")
            << q("{'permissions': {'camera': 'True', 'microphone': 1, 'backgroundLocation': 'false', 'foregroundLocation': null}}")
            << q("{'permissions':[]}");
        QTest::newRow("permissions: fixed order")
            << q("{'permissions': {'microphone': true, 'backgroundLocation': true, 'foregroundLocation': true, 'camera': true, 'other': true}}")
            << q("{'permissions':['foregroundLocation','backgroundLocation','camera','microphone']}");

        QTest::newRow("menu: empty") << q("{'nav_bottom_bar': {'menu': []}}") << q("{'nav_bottom_bar':{'menu':[]}}");
        QTest::newRow("menu: empty entry") << q("{'nav_bottom_bar': {'menu': [{}]}}") << q("{'nav_bottom_bar':{'menu':[{}]}}");
        QTest::newRow("menu: null element") << q("{'nav_bottom_bar': {'menu': [{}, null]}}")
            << q("error: Type error at 'nav_bottom_bar.menu[1]': found null, expected an object");
        QTest::newRow("menu: not an array") << q("{'nav_popup_menus': {'primary_menu': {}}}")
            << q("error: Type error at 'nav_popup_menus.primary_menu': found an object, expected an array");
        QTest::newRow("menu entry: every field")
            << q("{'nav_popup_menus': {'secondary_menu': [{'name': 'Mail', 'icon': {'original_url': 'https://127.0.0.1/m.png', 'width': 3}, 'link_type': 'email', 'link': 'a@b.c', 'visibility': 'visible', 'is_default': false}]}}")
            << q("{'nav_popup_menus':{'secondary_menu':[{'icon':'https://127.0.0.1/m.png','is_default':false,'link':'a@b.c','link_type':'email','name':'Mail','visibility':'visible'}]}}");

        QTest::newRow("link_type: letter case") << q("{'nav_bottom_bar': {'menu': [{'link_type': 'Email'}]}}")
            << "error: `Email` is not one of the supported values: custom, email, call, share, unknown";
        QTest::newRow("link_type: number") << q("{'nav_bottom_bar': {'menu': [{'link_type': 3}]}}")
            << "error: `3` is not one of the supported values: custom, email, call, share, unknown";
        QTest::newRow("link_type: fractional number, shortest form") << q("{'nav_bottom_bar': {'menu': [{'link_type': 0.1}]}}")
            << "error: `0.1` is not one of the supported values: custom, email, call, share, unknown";
        QTest::newRow("link_type: null is absent") << q("{'nav_bottom_bar': {'menu': [{'link_type': null}]}}")
            << q("{'nav_bottom_bar':{'menu':[{}]}}");

        QTest::newRow("icon: string") << q("{'nav_bottom_bar': {'menu': [{'icon': 'https://127.0.0.1/i.png'}]}}")
            << q("error: Type error at 'nav_bottom_bar.menu[0].icon': found a string, expected an object");
        QTest::newRow("icon: empty object") << q("{'nav_bottom_bar': {'menu': [{'icon': {}}]}}")
            << q("{'nav_bottom_bar':{'menu':[{}]}}");
        QTest::newRow("icon: numeric address") << q("{'nav_bottom_bar': {'menu': [{'icon': {'original_url': 5}}]}}")
            << q("error: Type error at 'nav_bottom_bar.menu[0].icon.original_url': found a number, expected a string");

        QTest::newRow("show_after truncated")
            << q("{'admob': {'ad_units': [{'show_after': 3.99}, {'show_after': -2.9}, {'show_after': 7}, {'show_after': 1e300}]}}")
            << q("{'admob':{'ad_units':[{'show_after':3},{'show_after':-2},{'show_after':7},{'show_after':9223372036854775807}]}}");
        QTest::newRow("show_after as text") << q("{'admob': {'ad_units': [{'show_after': '3'}]}}")
            << q("error: Type error at 'admob.ad_units[0].show_after': found a string, expected a number");
        QTest::newRow("unused admob section still checked") << q("{'admob': {'enabled': 'yes'}}")
            << q("error: Type error at 'admob.enabled': found a string, expected a boolean");
        QTest::newRow("unused push section still checked") << q("{'firebase_push_notifications': {'project_id': 1}}")
            << q("error: Type error at 'firebase_push_notifications.project_id': found a number, expected a string");

        QTest::newRow("unknown keys ignored at every level")
            << q("{'x': 1, 'design': {'y': [], 'show_app_header': true}, 'nav_bottom_bar': {'menu': [{'z': {}}]}}")
            << q("{'design':{'show_app_header':true},'nav_bottom_bar':{'menu':[{}]}}");

        QTest::newRow("first key in reading order decides, not document order")
            << q("{'privacy_policy_url': 1, 'admob': {'enabled': 1}, 'design': {'show_app_header': 1}}")
            << q("error: Type error at 'design.show_app_header': found a number, expected a boolean");
        QTest::newRow("custom_title is read last in design")
            << q("{'design': {'custom_title': 1, 'text_color': true}}")
            << q("error: Type error at 'design.text_color': found a boolean, expected a string");
        QTest::newRow("policy address before permissions and push")
            << q("{'firebase_push_notifications': [], 'privacy_policy_url': false, 'permissions': 3}")
            << q("error: Type error at 'privacy_policy_url': found a boolean, expected a string");

        QTest::newRow("top level not an object") << QStringLiteral("[1]")
            << q("error: Type error at '(document)': found an array, expected an object");
        QTest::newRow("malformed JSON") << q("{'design': ")
            << "error: The configuration is not valid JSON: unterminated object at offset 11";
    }

    void readingRules()
    {
        QFETCH(QString, document);
        QFETCH(QString, outcome);
        QCOMPARE(readingOutcome(document), outcome);
    }

    void textForm_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QStringLiteral("{}")
            << "Config(design: null, navPopupMenus: null, navBottomBar: null, admob: null, privacyPolicyUrl: null, "
               "permissions: null, firebasePushNotifications: null)";
        QTest::newRow("built-in") << kBuiltIn
            << "Config(design: Design, navPopupMenus: NavPopupMenus, navBottomBar: NavBottomBar, admob: AdMob, "
               "privacyPolicyUrl: null, permissions: [], firebasePushNotifications: FirebasePushNotifications)";
        QTest::newRow("address and permissions")
            << q("{'privacy_policy_url': 'https://127.0.0.1/privacy?a=1', 'permissions': {'microphone': true, 'camera': true}}")
            << "Config(design: null, navPopupMenus: null, navBottomBar: null, admob: null, "
               "privacyPolicyUrl: https://127.0.0.1/privacy?a=1, permissions: [AppPermission.camera, AppPermission.microphone], "
               "firebasePushNotifications: null)";
    }

    void textForm()
    {
        QFETCH(QString, document);
        QFETCH(QString, text);
        QCOMPARE(readConfigDocument(document.toUtf8()).toString(), text);
    }

    void builtInDocumentIsCompiledInByteForByte()
    {
        QCOMPARE(builtInConfigDocument().toByteArray(), kBuiltIn);
    }
};

QTEST_GUILESS_MAIN(ConfigReadingTest)
#include "config_reading_test.moc"
