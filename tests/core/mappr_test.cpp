/*
 * Checks the conversion of a Config and its sections into presentation records in three ways: with
 * documents from the shared table, with small documents written inline, and by comparing the keys
 * of the field tables on both sides. Nearly all the source records come out of readConfigDocument,
 * so the mapper is tested on what the reader really gives it. The key helpers sort their lists but
 * keep duplicates, so the comparisons ignore row order and still notice a missing or repeated key.
 */
#include "core/mappr.h"
#include "features/config/data/config_document.h"
#include "features/config/presentation/p_config_json.h"
#include "support/config_documents.h"
#include "support/single_quotes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace siteshell;

using siteshell::testing::q;

namespace {

// Lets the reader's exceptions pass, which is why mapping() calls it inside its try block.
std::shared_ptr<const Config> read(const QString &document)
{
    return std::make_shared<const Config>(readConfigDocument(document.toUtf8()));
}

/// The keys of the configuration fields that a presentation table makes its fields from, in key order.
template <typename Source, typename Target> QStringList sourceKeys(std::span<const PField<Source, Target>> table)
{
    QStringList keys;
    for (const PField<Source, Target> &field : table) {
        // The rows are variants of several kinds. The generic lambda needs only a `from` member,
        // so a new row kind without one fails to compile here.
        std::visit([&](const auto &row) { keys.append(fieldKey(row.from)); }, field);
    }
    // Sorting does not remove duplicates: a table that maps one field twice gives "a, a, b"
    // against "a, b" and fails the comparison.
    keys.sort();
    return keys;
}

/// The keys of the colour fields of a configuration table, in key order.
template <typename Record> QStringList colourKeys()
{
    QStringList keys;
    for (const Field<Record> &field : Record::fields()) {
        if (field.kind == FieldKind::colour) {
            keys.append(field.key);
        }
    }
    keys.sort();
    return keys;
}

/// The keys of the colours that a presentation table converts, in key order.
template <typename Source, typename Target> QStringList convertedKeys(std::span<const PField<Source, Target>> table)
{
    QStringList keys;
    for (const PField<Source, Target> &field : table) {
        // get_if gives null for rows of another kind, so plain copies are left out.
        if (const auto *colour = std::get_if<ConvertedColour<Source, Target>>(&field)) {
            keys.append(fieldKey(colour->from));
        }
    }
    keys.sort();
    return keys;
}

// The keys of a configuration table whatever their kind, in key order: the list that sourceKeys()
// has to match.
template <typename Record> QStringList allKeys()
{
    QStringList keys;
    for (const Field<Record> &field : Record::fields()) {
        keys.append(field.key);
    }
    keys.sort();
    return keys;
}

} // namespace

class MapprTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The documents are in the shared table (tests/fixtures/config-documents.json), which the
    // configuration schema's test reads too.
    void mapping_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("outcome"); // the presentation colours, or the error's message

        const QJsonArray rows = testing::configDocumentRows(QStringLiteral("documents"));
        // An empty table fails here instead of leaving mapping() with nothing to check. The
        // message joins adjacent literals, so the macro has to be a string literal.
        QVERIFY2(!rows.isEmpty(), "no rows in " SITESHELL_CONFIG_DOCUMENTS);
        for (const QJsonValue row : rows) {
            // Rows without a "mapping" text are skipped, since other tests use the same table for
            // other columns.
            if (row[u"mapping"].isString()) {
                QTest::newRow(qPrintable(row[u"name"].toString()))
                    << testing::withDoubleQuotes(row[u"document"]) << testing::withDoubleQuotes(row[u"mapping"]);
            }
        }
    }

    void mapping()
    {
        QFETCH(QString, document);
        QFETCH(QString, outcome);
        QString actual;
        try {
            // Reading and converting share one try block, so a row can expect the message of
            // either failure in the same column as the colours of a success.
            const auto pconfig = Mappr().convert<Config, PConfig>(read(document));
            actual =
                QString::fromUtf8(QJsonDocument(presentationColorsToJson(*pconfig)).toJson(QJsonDocument::Compact));
        } catch (const std::exception &error) {
            actual = QString::fromUtf8(error.what());
        }
        QCOMPARE(actual, outcome);
    }

    void switchesAndTextsAreCopied()
    {
        const auto config = read(
            q("{'design': {'show_app_header': true, 'show_custom_title': false, 'custom_title': 'Shop',"
              " 'title_alignment': 'center', 'show_kebab_menu': true},"
              " 'nav_popup_menus': {'enable_popup_menus': true, 'popup_title': 'Menu', 'enable_secondary_menu': false},"
              " 'nav_bottom_bar': {'enable_bottom_bar': false}}"));
        const auto pconfig = Mappr().convert<Config, PConfig>(config);
        QCOMPARE(pconfig->design->show_app_header, std::optional(true));
        QCOMPARE(pconfig->design->show_custom_title, std::optional(false));
        QCOMPARE(pconfig->design->custom_title, std::optional(QStringLiteral("Shop")));
        QCOMPARE(pconfig->design->title_alignment, std::optional(QStringLiteral("center")));
        // The document does not set this switch, and that must stay distinct from false: compare
        // `show_custom_title` above, which is set to false.
        QCOMPARE(pconfig->design->show_website_title, std::nullopt);
        QCOMPARE(pconfig->design->show_kebab_menu, std::optional(true));
        QCOMPARE(pconfig->navPopupMenus->enable_popup_menus, std::optional(true));
        QCOMPARE(pconfig->navPopupMenus->popup_title, std::optional(QStringLiteral("Menu")));
        QCOMPARE(pconfig->navPopupMenus->enable_secondary_menu, std::optional(false));
        QCOMPARE(pconfig->navBottomBar->enable_bottom_bar, std::optional(false));
    }

    /// Each presentation table makes every field of its configuration record, each once.
    void everyFieldIsMapped()
    {
        // The inner parentheses keep the comma between the template arguments from splitting the
        // macro's arguments.
        QCOMPARE((sourceKeys<Design, PDesign>(kPDesignFields)), allKeys<Design>());
        QCOMPARE((sourceKeys<NavPopupMenus, PNavPopupMenus>(kPNavPopupMenusFields)), allKeys<NavPopupMenus>());
        QCOMPARE((sourceKeys<NavBottomBar, PNavBottomBar>(kPNavBottomBarFields)), allKeys<NavBottomBar>());
    }

    /// The colour fields of the configuration tables are the colours that the mapper converts, and
    /// the table's row "every colour" sets each of them.
    void colourFieldsAreTheConvertedColours()
    {
        const QJsonObject everyColour = testing::configDocumentNamed(QStringLiteral("every colour"));
        QVERIFY(!everyColour.isEmpty());
        QCOMPARE((convertedKeys<Design, PDesign>(kPDesignFields)), colourKeys<Design>());
        QCOMPARE((convertedKeys<NavPopupMenus, PNavPopupMenus>(kPNavPopupMenusFields)), colourKeys<NavPopupMenus>());
        QCOMPARE((convertedKeys<NavBottomBar, PNavBottomBar>(kPNavBottomBarFields)), colourKeys<NavBottomBar>());
        // QJsonObject::keys() comes sorted, as colourKeys() does, so the lists can be compared
        // directly. The section in this row must therefore hold each colour key and no other key.
        QCOMPARE(everyColour[u"design"].toObject().keys(), colourKeys<Design>());
        QCOMPARE(everyColour[u"nav_popup_menus"].toObject().keys(), colourKeys<NavPopupMenus>());
        QCOMPARE(everyColour[u"nav_bottom_bar"].toObject().keys(), colourKeys<NavBottomBar>());
    }

    void listsAndAdvertisingAreSharedNotCopied()
    {
        const auto config = read(
            q("{'nav_popup_menus': {'primary_menu': [{}], 'secondary_menu': []}, 'nav_bottom_bar': {'menu': [{}, {}]},"
              " 'admob': {}, 'permissions': {'camera': true}}"));
        const auto first = Mappr().convert<Config, PConfig>(config);
        const auto second = Mappr().convert<Config, PConfig>(config);
        // Both results come from one source record and must hold what it holds, the empty
        // secondary menu included.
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
        // An array under 'permissions' comes out as absent, whereas the object form {} gives an
        // empty list, as the built-in document in the configuration reading test shows.
        const auto pconfig = Mappr().convert<Config, PConfig>(read(q("{'permissions': []}")));
        QVERIFY(!pconfig->design && !pconfig->navPopupMenus && !pconfig->navBottomBar && !pconfig->admob);
        QVERIFY(!pconfig->permissions);
        // A null source gives a null result, not an exception, which lets a missing section be
        // converted like a present one.
        QVERIFY((!Mappr().convert<Design, PDesign>(nullptr)));
    }

    void knownPairs()
    {
        const Mappr mappr;
        QVERIFY((mappr.canConvert<Config, PConfig>()));
        // Found without recursion too, so Design to PDesign is a pair of its own and not only a
        // part of converting Config.
        QVERIFY((mappr.canConvert<Design, PDesign>(/*recursive=*/false)));
        QVERIFY((mappr.canConvert<NavPopupMenus, PNavPopupMenus>()));
        QVERIFY((mappr.canConvert<NavBottomBar, PNavBottomBar>()));
        QVERIFY(!(mappr.canConvert<MenuItem, PConfig>()));
        // Pairs have a direction: Config converts to PConfig but not back. A type is no pair with
        // itself either, so AdMob has none although a converted configuration carries it.
        QVERIFY(!(mappr.canConvert<PConfig, Config>()));
        QVERIFY(!(mappr.canConvert<AdMob, AdMob>()));
    }

    void unknownPairNamesBothKinds()
    {
        try {
            // The source is a valid, empty record, so the pair of types alone must cause the
            // failure. If nothing is thrown, QFAIL reports it; the handler takes MapprError only,
            // so another exception type does not pass.
            Mappr().convert<MenuItem, PDesign>(std::make_shared<const MenuItem>());
            QFAIL("the conversion should have failed");
        } catch (const MapprError &error) {
            QCOMPARE(QByteArray(error.what()), QByteArray("No MenuItem -> PDesign mapping."));
        }
    }
};

// Runs with a QCoreApplication, so nothing in this test may create a widget or need a display.
QTEST_GUILESS_MAIN(MapprTest)
#include "mappr_test.moc"
