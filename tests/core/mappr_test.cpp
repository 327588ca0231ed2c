#include "core/mappr.h"
#include "features/config/data/config_document.h"
#include "features/config/presentation/p_config_json.h"

#include <QJsonDocument>
#include <QTest>

using namespace siteshell;

namespace {

QString q(const char *text)
{
    return QString::fromUtf8(text).replace(u'\'', u'"');
}

std::shared_ptr<const Config> read(const QString &document)
{
    return std::make_shared<const Config>(readConfigDocument(document.toUtf8()));
}

} // namespace

class MapprTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mapping_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("outcome"); // the presentation colours, or the error's message

        QTest::newRow("sections absent") << "{}" << "{}";
        QTest::newRow("sections without colours")
            << q("{'design': {}, 'nav_popup_menus': {}, 'nav_bottom_bar': {}}")
            << q("{'design':{},'nav_bottom_bar':{},'nav_popup_menus':{}}");
        QTest::newRow("every colour")
            << q("{'design': {'background_color': '#112233', 'border_color': '445566', 'icon_color': '#80778899', 'text_color': ' aabbcc '},"
                 " 'nav_popup_menus': {'background_color': '#000000', 'text_color': '#FFFFFF', 'separator_color': '#10203040'},"
                 " 'nav_bottom_bar': {'background_color': '#0D8E6A', 'border_color': '#EEEEEE', 'text_color': '#333333', 'active_item_text_color': '#FF0000'}}")
            << q("{'design':{'background_color':'#FF112233','border_color':'#FF445566','icon_color':'#80778899','text_color':'#FFAABBCC'},"
                 "'nav_bottom_bar':{'active_item_text_color':'#FFFF0000','background_color':'#FF0D8E6A','border_color':'#FFEEEEEE','text_color':'#FF333333'},"
                 "'nav_popup_menus':{'background_color':'#FF000000','separator_color':'#10203040','text_color':'#FFFFFFFF'}}");
        QTest::newRow("design colours fail first")
            << q("{'nav_bottom_bar': {'text_color': '#1'}, 'nav_popup_menus': {'text_color': '#2'}, 'design': {'text_color': '#3', 'icon_color': '#4'}}")
            << "Invalid HEX color format: #4";
        QTest::newRow("drawer before bottom bar")
            << q("{'nav_bottom_bar': {'background_color': 'red'}, 'nav_popup_menus': {'separator_color': 'GG0000'}}")
            << "Invalid hexadecimal number: FFGG0000";
    }

    void mapping()
    {
        QFETCH(QString, document);
        QFETCH(QString, outcome);
        QString actual;
        try {
            const auto pconfig = Mappr().convert<Config, PConfig>(read(document));
            actual = QString::fromUtf8(QJsonDocument(presentationColorsToJson(*pconfig)).toJson(QJsonDocument::Compact));
        } catch (const std::exception &error) {
            actual = QString::fromUtf8(error.what());
        }
        QCOMPARE(actual, outcome);
    }

    void switchesAndTextsAreCopied()
    {
        const auto config = read(q("{'design': {'show_app_header': true, 'show_custom_title': false, 'custom_title': 'Shop',"
                                   " 'title_alignment': 'center', 'show_kebab_menu': true},"
                                   " 'nav_popup_menus': {'enable_popup_menus': true, 'popup_title': 'Menu', 'enable_secondary_menu': false},"
                                   " 'nav_bottom_bar': {'enable_bottom_bar': false}}"));
        const auto pconfig = Mappr().convert<Config, PConfig>(config);
        QCOMPARE(pconfig->design->show_app_header, std::optional(true));
        QCOMPARE(pconfig->design->show_custom_title, std::optional(false));
        QCOMPARE(pconfig->design->custom_title, std::optional(QStringLiteral("Shop")));
        QCOMPARE(pconfig->design->title_alignment, std::optional(QStringLiteral("center")));
        QCOMPARE(pconfig->design->show_website_title, std::nullopt);
        QCOMPARE(pconfig->design->show_kebab_menu, std::optional(true));
        QCOMPARE(pconfig->navPopupMenus->enable_popup_menus, std::optional(true));
        QCOMPARE(pconfig->navPopupMenus->popup_title, std::optional(QStringLiteral("Menu")));
        QCOMPARE(pconfig->navPopupMenus->enable_secondary_menu, std::optional(false));
        QCOMPARE(pconfig->navBottomBar->enable_bottom_bar, std::optional(false));
    }

    void listsAndAdvertisingAreSharedNotCopied()
    {
        const auto config = read(q("{'nav_popup_menus': {'primary_menu': [{}], 'secondary_menu': []}, 'nav_bottom_bar': {'menu': [{}, {}]},"
                                   " 'admob': {}, 'permissions': {'camera': true}}"));
        const auto first = Mappr().convert<Config, PConfig>(config);
        const auto second = Mappr().convert<Config, PConfig>(config);
        for (const auto &pconfig : {first, second}) {
            QCOMPARE(pconfig->permissions, config->permissions);
            QCOMPARE(pconfig->admob, config->admob);
            QCOMPARE(pconfig->navPopupMenus->primary_menu, config->navPopupMenus->primary_menu);
            QCOMPARE(pconfig->navPopupMenus->secondary_menu, config->navPopupMenus->secondary_menu);
            QCOMPARE(pconfig->navBottomBar->menu, config->navBottomBar->menu);
        }
        QVERIFY(first != second); // nothing cached: each conversion makes new records
    }

    void absentSectionsStayAbsent()
    {
        const auto pconfig = Mappr().convert<Config, PConfig>(read(q("{'permissions': []}")));
        QVERIFY(!pconfig->design && !pconfig->navPopupMenus && !pconfig->navBottomBar && !pconfig->admob);
        QVERIFY(!pconfig->permissions);
        QVERIFY((!Mappr().convert<Design, PDesign>(nullptr)));
    }

    void knownPairs()
    {
        const Mappr mappr;
        QVERIFY((mappr.canConvert<Config, PConfig>()));
        QVERIFY((mappr.canConvert<Design, PDesign>(/*recursive=*/false)));
        QVERIFY((mappr.canConvert<NavPopupMenus, PNavPopupMenus>()));
        QVERIFY((mappr.canConvert<NavBottomBar, PNavBottomBar>()));
        QVERIFY(!(mappr.canConvert<MenuItem, PConfig>()));
        QVERIFY(!(mappr.canConvert<PConfig, Config>()));
        QVERIFY(!(mappr.canConvert<AdMob, AdMob>()));
    }

    void unknownPairNamesBothKinds()
    {
        try {
            Mappr().convert<MenuItem, PDesign>(std::make_shared<const MenuItem>());
            QFAIL("the conversion should have failed");
        } catch (const MapprError &error) {
            QCOMPARE(QByteArray(error.what()), QByteArray("No MenuItem -> PDesign mapping."));
        }
    }
};

QTEST_GUILESS_MAIN(MapprTest)
#include "mappr_test.moc"
