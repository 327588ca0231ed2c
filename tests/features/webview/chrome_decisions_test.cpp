/*
 * Checks the decisions behind the header, bottom bar and drawer as plain values, without building
 * a widget. Most checks come in pairs: a slot ending in _data fills a table, and the slot of the
 * same name runs once per row and fetches the columns by name, so names and types must agree in
 * both. Configuration rows are JSON text that is read as a config document and, where presentation
 * records are needed, mapped to them. Tap outcomes are flattened to short strings by describe, so
 * one text column can hold a launch, a share, an error or nothing.
 */
#include "core/mappr.h"
#include "features/bottom_navigation_bar/domain/bottom_bar_model.h"
#include "features/config/data/config_document.h"
#include "features/popup_menu/domain/popup_menu_model.h"
#include "features/webview_header/presentation/header_layout.h"

#include "support/single_quotes.h"

#include <QJsonDocument>
#include <QTest>

using namespace siteshell;
using enum HeaderItem;

using siteshell::testing::q;

namespace {

// Makes entries named E1, E2 and so on, with neither link type nor link. A count of 0 gives a
// pointer to an empty list, not a null pointer, and the bar visibility check relies on that
// difference.
SharedList<MenuItem> entries(int count)
{
    QList<MenuItem> items;
    for (int i = 0; i < count; ++i) {
        MenuItem item;
        item.name = QStringLiteral("E%1").arg(i + 1);
        items.append(item);
    }
    return std::make_shared<const QList<MenuItem>>(items);
}

// Both arguments stay optional so that a row can tell an absent type or link from an empty one;
// the tap rules treat the two differently.
MenuItem entry(std::optional<LinkType> type, std::optional<QString> link)
{
    MenuItem item;
    item.link_type = type;
    item.link = std::move(link);
    return item;
}

/// A document as the screen sees it: read, then mapped to presentation records.
std::shared_ptr<const PConfig> mapped(const QString &document)
{
    return Mappr().convert<Config, PConfig>(std::make_shared<const Config>(readConfigDocument(document.toUtf8())));
}

QString describe(const BarEntryAction &action)
{
    if (std::holds_alternative<ToggleOverflowSheet>(action))
        return QStringLiteral("toggle");
    if (const auto *open = std::get_if<OpenInWebView>(&action))
        return u"webview " + open->url.toString();
    if (const auto *launch = std::get_if<LaunchExternally>(&action))
        return u"launch " + launch->url.toString();
    if (const auto *share = std::get_if<ShareText>(&action))
        return u"share " + share->text;
    return QStringLiteral("nothing");
}

// The overload for drawer rows, picked by the argument's type. It uses the same words as the bar's
// version, so the expected strings of both tables read alike.
QString describe(const DrawerAction &action)
{
    if (const auto *launch = std::get_if<DrawerLaunch>(&action))
        return u"launch " + launch->url.toString();
    if (const auto *share = std::get_if<DrawerShare>(&action))
        return u"share " + share->text;
    return QStringLiteral("nothing");
}

} // namespace

// Lets a list of header items be stored in a test table column and fetched again. The macro
// specialises a Qt template, so it stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<HeaderItem>)

class ChromeDecisionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the design as JSON, whether popup menus are enabled, and the items expected
    // at either side. A centred text column is reported by the flag alone and appears in neither
    // list; otherwise it sits in start or end with a gap next to it.
    void headerPlacement_data()
    {
        QTest::addColumn<QString>("design");
        QTest::addColumn<bool>("menu");
        QTest::addColumn<QList<HeaderItem>>("start");
        QTest::addColumn<bool>("centred");
        QTest::addColumn<QList<HeaderItem>>("end");
        // Kept without the outer braces so that a row can put title_alignment in front of the
        // shared switches. The rows wrap it in std::string because two character pointers cannot
        // be joined with +.
        const char *all = "'show_website_title': true, 'show_website_domain': true, 'show_back_and_forth_arrows': "
                          "true, 'show_kebab_menu': true";
        QTest::newRow("left, everything") << q((std::string("{") + all + "}").c_str()) << true
                                          << QList{menu, gap, textColumn} << false << QList{back, forward, kebab};
        // Centring splits the arrows: back stays at the start and forward moves to the end. With
        // left alignment both are at the end, and with right alignment both are at the start.
        QTest::newRow("center, everything") << q((std::string("{'title_alignment': 'center', ") + all + "}").c_str())
                                            << true << QList{menu, back} << true << QList{forward, kebab};
        QTest::newRow("right, everything")
            << q((std::string("{'title_alignment': 'right', ") + all + "}").c_str()) << true
            << QList{menu, back, forward} << false << QList{textColumn, gap, kebab};
        QTest::newRow("no design, menu only") << "{}" << true << QList{menu} << false << QList<HeaderItem>{};
        // With no title or domain switch on, the text column and its gap disappear together,
        // although the alignment is still the default left.
        QTest::newRow("left, arrows, no text") << q("{'show_back_and_forth_arrows': true, 'show_kebab_menu': true}")
                                               << true << QList{menu} << false << QList{back, forward, kebab};
        // Centring holds even when no text line is switched on: the flag stays true and the arrows
        // are still split around the middle.
        QTest::newRow("center without text lines")
            << q("{'title_alignment': 'center', 'show_back_and_forth_arrows': true, 'show_kebab_menu': true}") << true
            << QList{menu, back} << true << QList{forward, kebab};
        // The alignment is matched by exact case, so the capital C falls back to left. The row
        // also shows that the custom title switch is enough to bring in the text column, and that
        // the menu item goes when popup menus are off.
        QTest::newRow("'Center' is left") << q("{'title_alignment': 'Center', 'show_custom_title': true}") << false
                                          << QList{gap, textColumn} << false << QList<HeaderItem>{};
        QTest::newRow("domain alone, right") << q("{'title_alignment': 'right', 'show_website_domain': true}") << false
                                             << QList<HeaderItem>{} << false << QList{textColumn, gap};
    }

    void headerPlacement()
    {
        QFETCH(QString, design);
        // Within this slot the local hides the HeaderItem enumerator of the same name. That does
        // no harm here, because the expected lists were already built in the data slot.
        QFETCH(bool, menu);
        QFETCH(QList<HeaderItem>, start);
        QFETCH(bool, centred);
        QFETCH(QList<HeaderItem>, end);
        // Copies the design out, because the pointer returned by mapped is a temporary that ends
        // with this statement.
        const PDesign pdesign = *mapped(u"{\"design\": " + design + u'}')->design;
        PNavPopupMenus menus;
        menus.enable_popup_menus = menu;
        // The namespace has to be spelled out: unqualified, the name would find this slot instead
        // of the function under test.
        const HeaderPlacement placement = siteshell::headerPlacement(headerSwitches(pdesign, &menus));
        QCOMPARE(placement.start, start);
        QCOMPARE(placement.centredTextColumn, centred);
        QCOMPARE(placement.end, end);
    }

    // Covers the two ways to have no menu button besides an explicit false: no popup menu record
    // at all, and a record whose switch was left at its default. The bottom bar differs, since its
    // absent switch counts as on.
    void menuButtonNeedsEnabledPopupMenus()
    {
        QVERIFY(!headerSwitches(PDesign::empty(), nullptr).menu);
        PNavPopupMenus off;
        QVERIFY(!headerSwitches(PDesign::empty(), &off).menu);
    }

    // The switches and texts are optionals because absence is a case of its own. The custom switch
    // outranks the website title, and once it is on the page title is no fallback: a missing
    // custom title gives a fixed notice, while an empty one is shown as it is.
    void titleText_data()
    {
        QTest::addColumn<std::optional<bool>>("websiteTitle");
        QTest::addColumn<std::optional<bool>>("customSwitch");
        QTest::addColumn<std::optional<QString>>("custom");
        QTest::addColumn<std::optional<QString>>("pageTitle");
        QTest::addColumn<QString>("shown");
        QTest::newRow("page title") << std::optional(true) << std::optional<bool>() << std::optional<QString>()
                                    << std::optional<QString>("Shop") << "Shop";
        QTest::newRow("no page title yet") << std::optional(true) << std::optional<bool>() << std::optional<QString>()
                                           << std::optional<QString>() << "Title unavailable";
        QTest::newRow("custom wins") << std::optional(true) << std::optional(true) << std::optional<QString>("Mine")
                                     << std::optional<QString>("Shop") << "Mine";
        QTest::newRow("custom not set") << std::optional(true) << std::optional(true) << std::optional<QString>()
                                        << std::optional<QString>("Shop") << "Custom title is not set";
        QTest::newRow("empty custom stays empty") << std::optional<bool>() << std::optional(true)
                                                  << std::optional<QString>("") << std::optional<QString>("Shop") << "";
    }

    // Fills the design record directly instead of going through JSON, so absent and empty values
    // reach headerTitleText exactly as the row states them.
    void titleText()
    {
        QFETCH(std::optional<bool>, websiteTitle);
        QFETCH(std::optional<bool>, customSwitch);
        QFETCH(std::optional<QString>, custom);
        QFETCH(std::optional<QString>, pageTitle);
        QFETCH(QString, shown);
        PDesign design;
        design.show_website_title = websiteTitle;
        design.show_custom_title = customSwitch;
        design.custom_title = custom;
        QCOMPARE(headerTitleText(design, pageTitle), shown);
    }

    // Only the exact lower-case words select center and right. A different case, an empty string
    // and an absent value all end up as left.
    void titleAlignment()
    {
        QCOMPARE(getTitleAlignment(QStringLiteral("center")), TitleAlignment::center);
        QCOMPARE(getTitleAlignment(QStringLiteral("right")), TitleAlignment::right);
        QCOMPARE(getTitleAlignment(QStringLiteral("Right")), TitleAlignment::left);
        QCOMPARE(getTitleAlignment(QStringLiteral("")), TitleAlignment::left);
        QCOMPARE(getTitleAlignment(std::nullopt), TitleAlignment::left);
    }

    // The expected size is the sheet's height divided by the window height less 50, limited to
    // 0.4. The heights follow 36 + 110 per row with three tiles to a row: 146 for one row, 366 for
    // three, 696 for six.
    void overflowSheetSize_data()
    {
        QTest::addColumn<int>("configured");
        QTest::addColumn<double>("windowHeight");
        QTest::addColumn<double>("size");
        // Five entries fit in the bar, so no More entry is added and nothing is left for a sheet.
        QTest::newRow("five entries: no sheet") << 5 << 800.0 << 0.0;
        QTest::newRow("six: one row of 146") << 6 << 800.0 << 146.0 / 750.0;
        QTest::newRow("seven: still one row") << 7 << 800.0 << 146.0 / 750.0;
        // Twelve entries become 13 with More. Five stay in the bar and 8 go to the sheet, which
        // takes three rows: 366 / (1050 - 50) = 0.366, just under the limit.
        QTest::newRow("twelve: three rows of 366") << 12 << 1050.0 << 366.0 / 1000.0;
        // Unlimited, this would be 366 / 550, about 0.67.
        QTest::newRow("twelve in a small window: clamped") << 12 << 600.0 << 0.4;
        // This is the exact edge of the limit: 21 entries with More leave 16 tiles in six rows,
        // and 696 / (1790 - 50) is 0.4 without any clamping.
        QTest::newRow("twenty: six rows of 696") << 20 << 1790.0 << 0.4;
        QTest::newRow("twenty in a tall window") << 20 << 2000.0 << 696.0 / 1950.0;
    }

    void overflowSheetSize()
    {
        QFETCH(int, configured);
        QFETCH(double, windowHeight);
        QFETCH(double, size);
        // The size is computed from the length of the built list, which counts the More entry, and
        // not from the configured number.
        const int count = static_cast<int>(buildEntryList(entries(configured)).size());
        QCOMPARE(computeTargetSize(count, windowHeight, 0), size);
    }

    // The names are those of the built list, with More inserted at position 4 once there are more
    // than five entries. The default index counts positions in the configured list, before that
    // insertion, and is -1 when no entry is marked.
    void entryListAndDefault_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("defaultIndex");
        QTest::newRow("five entries, no default")
            << q("[{'name':'a'},{'name':'b'},{'name':'c'},{'name':'d'},{'name':'e'}]")
            << QStringList{"a", "b", "c", "d", "e"} << -1;
        // Both e and f are marked and the first one wins. It stands at 4 in the configured list,
        // though at 5 among the names here.
        QTest::newRow("six: More at 4") << q("[{'name':'a'},{'name':'b'},{'name':'c'},{'name':'d'},{'name':'e','is_"
                                             "default':true},{'name':'f','is_default':true}]")
                                        << QStringList{"a", "b", "c", "d", "More", "e", "f"} << 4;
        QTest::newRow("first of two defaults")
            << q("[{'name':'a'},{'name':'b','is_default':true},{'name':'c','is_default':true}]")
            << QStringList{"a", "b", "c"} << 1;
        // Only f is marked, and it is at 5 in the configured list.
        QTest::newRow("default past More")
            << q("[{'name':'a'},{'name':'b'},{'name':'c'},{'name':'d'},{'name':'e'},{'name':'f','is_default':true}]")
            << QStringList{"a", "b", "c", "d", "More", "e", "f"} << 5;
    }

    void entryListAndDefault()
    {
        QFETCH(QString, menu);
        QFETCH(QStringList, names);
        QFETCH(int, defaultIndex);
        // The document is only read here, not mapped. The entry list is handed to a presentation
        // record made by hand, since nothing else of the record matters to these two functions.
        const Config config = readConfigDocument(("{\"nav_bottom_bar\": {\"menu\": " + menu + "}}").toUtf8());
        PNavBottomBar bar;
        bar.menu = config.navBottomBar->menu;
        QStringList actual;
        for (const MenuItem &item : buildEntryList(bar.menu)) {
            // An absent name becomes an empty string, so it would show up as a mismatch instead of
            // dereferencing an empty optional.
            actual.append(item.name.value_or(QString()));
        }
        QCOMPARE(actual, names);
        // The expected value is wrapped because the function returns an optional: -1 means a bar
        // without a marked entry, while no value at all means there is no bar.
        QCOMPARE(defaultEntryIndex(&bar), std::optional(defaultIndex));
    }

    // Takes one record through its states, changing one thing at a time: no record, no list, an
    // empty list, two entries, then the switch off. Each check relies on what the steps before it
    // set.
    void barIsShownOnlyWithEntriesAndNotSwitchedOff()
    {
        PNavBottomBar bar;
        QVERIFY(!showsBottomBar(nullptr));
        QVERIFY(!showsBottomBar(&bar));
        bar.menu = entries(0);
        QVERIFY(!showsBottomBar(&bar));
        bar.menu = entries(2);
        QVERIFY(showsBottomBar(&bar)); // an absent switch counts as on
        bar.enable_bottom_bar = false;
        QVERIFY(!showsBottomBar(&bar));
        QCOMPARE(defaultEntryIndex(nullptr), std::nullopt);
    }

    // The outcomes are the strings made by describe, or "error" and the exception's text. Custom
    // links open in the web view, while email and call links get a scheme and are launched
    // outside.
    void barTaps_data()
    {
        QTest::addColumn<std::optional<LinkType>>("type");
        QTest::addColumn<std::optional<QString>>("link");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("custom") << std::optional(LinkType::custom) << std::optional<QString>("http://127.0.0.1/x")
                                << "webview http://127.0.0.1/x";
        QTest::newRow("email") << std::optional(LinkType::email) << std::optional<QString>("a@b.c")
                               << "launch mailto:a@b.c";
        QTest::newRow("call") << std::optional(LinkType::call) << std::optional<QString>("+123") << "launch tel:+123";
        QTest::newRow("share its own link")
            << std::optional(LinkType::share) << std::optional<QString>("Look") << "share Look";
        // An empty link is not a missing one: the scheme is still put in front and launched. The
        // row below, with no link at all, does nothing.
        QTest::newRow("empty email link")
            << std::optional(LinkType::email) << std::optional<QString>("") << "launch mailto:";
        QTest::newRow("no link") << std::optional(LinkType::custom) << std::optional<QString>() << "nothing";
        // A link is given in this row and the next, so the error can only come from the type. The
        // message is compared word for word, with "null" standing for an absent type.
        QTest::newRow("unknown") << std::optional(LinkType::unknown) << std::optional<QString>("x")
                                 << "error Unsupported link type: LinkType.unknown";
        QTest::newRow("absent type") << std::optional<LinkType>() << std::optional<QString>("x")
                                     << "error Unsupported link type: null";
    }

    void barTaps()
    {
        QFETCH(std::optional<LinkType>, type);
        QFETCH(std::optional<QString>, link);
        QFETCH(QString, outcome);
        QString actual;
        try {
            // The entry is the only one in its list and is tapped at 0, so the outcome depends on
            // its type and link and not on the More position.
            actual = describe(barEntryAction({entry(type, link)}, 0));
        } catch (const UnsupportedLinkType &error) {
            // Writes a thrown error in the same form as a returned action, so that one column
            // covers both. An exception of another type is not caught here.
            actual = u"error " + QString::fromUtf8(error.what());
        }
        QCOMPARE(actual, outcome);
    }

    void moreTogglesTheSheet()
    {
        // Six is the smallest number of entries that brings in More.
        const QList<MenuItem> list = buildEntryList(entries(6));
        QCOMPARE(describe(barEntryAction(list, kMoreIndex)), QStringLiteral("toggle"));
        // The same position without a More entry is an ordinary one, so the toggle depends on the
        // list and not on the index alone.
        QCOMPARE(describe(barEntryAction(buildEntryList(entries(5)), 4)),
                 QStringLiteral("nothing")); // fifth entry, no link
    }

    // The drawer's rules differ from the bar's in several rows: custom links are launched outside,
    // share sends the current page's address instead of the entry's own link, and an unknown or
    // absent type is ignored instead of raising an error.
    void drawerTaps_data()
    {
        QTest::addColumn<std::optional<LinkType>>("type");
        QTest::addColumn<std::optional<QString>>("link");
        QTest::addColumn<QString>("currentUrl");
        QTest::addColumn<QString>("outcome");
        const QString page = QStringLiteral("http://127.0.0.1/page");
        QTest::newRow("email") << std::optional(LinkType::email) << std::optional<QString>("a@b.c") << page
                               << "launch mailto:a@b.c";
        QTest::newRow("call") << std::optional(LinkType::call) << std::optional<QString>("+1") << page
                              << "launch tel:+1";
        QTest::newRow("custom opens outside")
            << std::optional(LinkType::custom) << std::optional<QString>("https://x.test/") << page
            << "launch https://x.test/";
        QTest::newRow("share shares the page")
            << std::optional(LinkType::share) << std::optional<QString>("ignored") << page << u"share " + page;
        // The page address is a null string here. The entry's own link "x" is not used in its
        // place.
        QTest::newRow("share without a page")
            << std::optional(LinkType::share) << std::optional<QString>("x") << QString() << "nothing";
        QTest::newRow("custom with empty link")
            << std::optional(LinkType::custom) << std::optional<QString>("") << page << "nothing";
        QTest::newRow("email without link")
            << std::optional(LinkType::email) << std::optional<QString>() << page << "nothing";
        QTest::newRow("unknown") << std::optional(LinkType::unknown) << std::optional<QString>("x") << page
                                 << "nothing";
        QTest::newRow("absent type") << std::optional<LinkType>() << std::optional<QString>("x") << page << "nothing";
    }

    void drawerTaps()
    {
        QFETCH(std::optional<LinkType>, type);
        QFETCH(std::optional<QString>, link);
        QFETCH(QString, currentUrl);
        QFETCH(QString, outcome);
        // There is no try block as in the bar's check, because even unsupported types are expected
        // to return an action.
        QCOMPARE(describe(drawerRowAction(entry(type, link), currentUrl)), outcome);
    }

    // A section needs both its switch set to true and its list present. An empty list is enough,
    // unlike in the bottom bar. The separator appears only between two shown sections.
    void drawerRowsAndSeparator_data()
    {
        QTest::addColumn<QString>("menus");
        QTest::addColumn<bool>("primary");
        QTest::addColumn<bool>("separator");
        QTest::addColumn<bool>("secondary");
        QTest::newRow("both on") << q("{'enable_primary_menu': true, 'primary_menu': [], 'enable_secondary_menu': "
                                      "true, 'secondary_menu': []}")
                                 << true << true << true;
        // The primary list has an entry, but the absent switch counts as off, so the section and
        // the separator are both gone.
        QTest::newRow("primary switch absent")
            << q("{'primary_menu': [{}], 'enable_secondary_menu': true, 'secondary_menu': []}") << false << false
            << true;
        QTest::newRow("secondary list absent")
            << q("{'enable_primary_menu': true, 'primary_menu': [], 'enable_secondary_menu': true}") << true << false
            << false;
    }

    void drawerRowsAndSeparator()
    {
        QFETCH(QString, menus);
        QFETCH(bool, primary);
        QFETCH(bool, separator);
        QFETCH(bool, secondary);
        // The mapped document is a temporary that lives until the end of this statement, long
        // enough for the call to read the menus through it.
        const DrawerSections sections =
            drawerSections(*mapped(u"{\"nav_popup_menus\": " + menus + u'}')->navPopupMenus);
        QCOMPARE(sections.primary, primary);
        QCOMPARE(sections.separator, separator);
        QCOMPARE(sections.secondary, secondary);
    }

    // Visibility is matched by exact case: b, with a capital V, and c, with no value, are both
    // left out, and the order of the others is kept. The icon checks show that an unknown and an
    // absent type share the plain link icon.
    void drawerListsOnlyVisibleEntries()
    {
        const Config config = readConfigDocument(q("{'nav_popup_menus': {'primary_menu': [{'name': 'a', 'visibility': "
                                                   "'visible'}, {'name': 'b', 'visibility': 'Visible'},"
                                                   " {'name': 'c'}, {'name': 'd', 'visibility': 'visible'}]}}")
                                                     .toUtf8());
        QStringList names;
        for (const MenuItem &item : visibleEntries(config.navPopupMenus->primary_menu)) {
            // The optional can be dereferenced directly because every entry in this document has a
            // name.
            names.append(*item.name);
        }
        QCOMPARE(names, QStringList({"a", "d"}));
        QCOMPARE(defaultIcon(LinkType::email), platform::MaterialIcon::email_outlined);
        QCOMPARE(defaultIcon(LinkType::call), platform::MaterialIcon::phone_outlined);
        QCOMPARE(defaultIcon(LinkType::share), platform::MaterialIcon::share_outlined);
        QCOMPARE(defaultIcon(LinkType::unknown), platform::MaterialIcon::link);
        QCOMPARE(defaultIcon(std::nullopt), platform::MaterialIcon::link);
    }
};

// Starts the tests with a core application only, so they need no display; a check that creates a
// widget cannot be added here. The moc output included after it supplies the meta-object code for
// a Q_OBJECT class defined in a source file.
QTEST_GUILESS_MAIN(ChromeDecisionsTest)
#include "chrome_decisions_test.moc"
