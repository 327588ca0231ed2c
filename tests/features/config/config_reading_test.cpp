/*
 * Holds the configuration reader to the shared table of documents and to a few inline ones: the
 * records or error each document gives, whether reading and mapping together refuse it, and the
 * text form of the result. Outcomes are compared as text, so a success and a failure fit the same
 * column. For the keys, keyTree() and tableKeys() build trees of one shape, from a document and
 * from the field tables, so a key known to only one side shows up as a difference.
 */
#include "core/mappr.h"
#include "features/config/data/config_document.h"
#include "features/config/domain/config_json.h"
#include "features/config/domain/json_reading.h"

#include "support/config_documents.h"
#include "support/single_quotes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace siteshell;

using siteshell::testing::q;

namespace {

/// What reading gave: the records as compact JSON, or the error's message.
QString readingOutcome(const QString &document)
{
    // Reading and writing back are both inside the try block. The "error: " prefix keeps a failure
    // from being taken for the text of a record.
    try {
        return QString::fromUtf8(
            QJsonDocument(configToJson(readConfigDocument(document.toUtf8()))).toJson(QJsonDocument::Compact));
    } catch (const std::exception &error) {
        return u"error: " + QString::fromUtf8(error.what());
    }
}

QString compact(const QJsonValue &value)
{
    // QJsonDocument takes only an object or an array at the top, so the value is wrapped in an
    // array: {} becomes [{}]. Both sides of a comparison go through here, so the wrapping cancels
    // out.
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

/// The keys a document sets, as a tree: an object's members, and an array's first element.
QJsonValue keyTree(const QJsonValue &value)
{
    // Keeps the keys and drops the values: {"a": 1, "b": [{"c": true}, {"d": 2}]} becomes {"a":
    // {}, "b": [{"c": {}}]}.
    if (value.isObject()) {
        QJsonObject tree;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            tree.insert(it.key(), keyTree(it.value()));
        }
        return tree;
    }
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        // Only the first element counts, so a row meant to set every key must set all the
        // element's keys there; "d" in the example above is lost.
        return array.isEmpty() ? QJsonArray() : QJsonArray{keyTree(array.first())};
    }
    return QJsonObject();
}

/// The keys that the field tables of `Record` and of its list elements name, as the same kind of tree.
template <typename Record> QJsonObject tableKeys()
{
    QJsonObject tree;
    for (const Field<Record> &field : Record::fields()) {
        // An empty object marks a leaf, the same as keyTree() returns for a plain value.
        QJsonValue below = QJsonObject();
        // The type of the member pointer tells which record the list holds, and that record's own
        // table supplies the keys below. The recursion has no other stop, so a record with a list
        // of its own kind would never end here.
        if (std::holds_alternative<SharedList<MenuItem> Record::*>(field.member)) {
            below = QJsonArray{tableKeys<MenuItem>()};
        } else if (std::holds_alternative<SharedList<AdUnit> Record::*>(field.member)) {
            below = QJsonArray{tableKeys<AdUnit>()};
        } else if (field.kind == FieldKind::icon) {
            // The field table names only the icon's own key. The key inside its object is added by
            // hand and must match what the document row sets.
            below = QJsonObject{{QStringLiteral("original_url"), QJsonObject()}};
        }
        tree.insert(field.key, below);
    }
    return tree;
}

// Also compared byte for byte with the compiled-in document, so spacing and key order matter here.
// The literals join without a line break.
const QString kBuiltIn = q(
    "{'$schema': '../schema/siteshell-config.schema.json', 'design': {'website_title': 'Velmora'}, 'nav_popup_menus': "
    "{}, 'nav_bottom_bar': {}, 'admob': {}, 'permissions': {}, 'firebase_push_notifications': {}}");

} // namespace

class ConfigReadingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The documents both the reader and the configuration's schema judge are in the shared table
    // (tests/fixtures/config-documents.json); the schema's test reads the same rows.
    void readingRules_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("outcome");

        const QJsonArray rows = testing::configDocumentRows(QStringLiteral("documents"));
        QVERIFY2(!rows.isEmpty(), "no rows in " SITESHELL_CONFIG_DOCUMENTS);
        for (const QJsonValue row : rows) {
            // Rows without a "reading" text are skipped, unlike in programsVerdict_data(), where
            // each row must have a verdict.
            if (row[u"reading"].isString()) {
                QTest::newRow(qPrintable(row[u"name"].toString()))
                    << testing::withDoubleQuotes(row[u"document"]) << testing::withDoubleQuotes(row[u"reading"]);
            }
        }
        // '$schema' and 'website_title' do not appear in the outcome, and the empty 'permissions'
        // object comes out as an empty list.
        QTest::newRow("built-in document") << kBuiltIn
                                           << q("{'admob':{},'design':{},'firebase_push_notifications':{},'nav_bottom_"
                                                "bar':{},'nav_popup_menus':{},'permissions':[]}");
    }

    void readingRules()
    {
        QFETCH(QString, document);
        QFETCH(QString, outcome);
        QCOMPARE(readingOutcome(document), outcome);
    }

    /// The table's "refused" column is the program's verdict: the reader, then the mapper, as
    /// `siteshell-config check` and the program's start judge a document. The schema's test holds
    /// the schema to this column.
    void programsVerdict_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<bool>("refused");
        const QJsonArray rows = testing::configDocumentRows(QStringLiteral("documents"));
        QVERIFY2(!rows.isEmpty(), "no rows in " SITESHELL_CONFIG_DOCUMENTS);
        for (const QJsonValue row : rows) {
            // toBool() gives false for a missing value, so without this check a row lacking the
            // column would pass as "not refused".
            QVERIFY2(row[u"refused"].isBool(), qPrintable(row[u"name"].toString()));
            QTest::newRow(qPrintable(row[u"name"].toString()))
                << testing::withDoubleQuotes(row[u"document"]) << row[u"refused"].toBool();
        }
    }

    void programsVerdict()
    {
        QFETCH(QString, document);
        QFETCH(bool, refused);
        QString error;
        try {
            const auto config = std::make_shared<const Config>(readConfigDocument(document.toUtf8()));
            // The result is dropped, because only an exception matters: a document that reads well
            // can still be refused here by the mapper.
            Mappr().convert<Config, PConfig>(config);
        } catch (const std::exception &caught) {
            error = QString::fromUtf8(caught.what());
        }
        // Passes when exactly one of "no error" and "refused" holds. With `refused` true and no
        // error, both sides are true and the test fails with "accepted"; with `refused` false and
        // an error, both are false and the error is shown.
        QVERIFY2(error.isEmpty() != refused, refused ? "accepted" : qPrintable(error));
    }

    void textForm_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty")
            << QStringLiteral("{}")
            << "Config(design: null, navPopupMenus: null, navBottomBar: null, admob: null, privacyPolicyUrl: null, "
               "permissions: null, firebasePushNotifications: null)";
        // A section that is present prints as its type name alone, even when empty, and an absent
        // one as null. The empty permissions object gives [] and not null.
        QTest::newRow("built-in")
            << kBuiltIn
            << "Config(design: Design, navPopupMenus: NavPopupMenus, navBottomBar: NavBottomBar, admob: AdMob, "
               "privacyPolicyUrl: null, permissions: [], firebasePushNotifications: FirebasePushNotifications)";
        // The document names the microphone first and the text lists the camera first, so the
        // order written in the document is not kept.
        QTest::newRow("address and permissions")
            << q("{'privacy_policy_url': 'https://127.0.0.1/privacy?a=1', 'permissions': {'microphone': true, "
                 "'camera': true}}")
            << "Config(design: null, navPopupMenus: null, navBottomBar: null, admob: null, "
               "privacyPolicyUrl: https://127.0.0.1/privacy?a=1, permissions: [AppPermission.camera, "
               "AppPermission.microphone], "
               "firebasePushNotifications: null)";
    }

    void textForm()
    {
        QFETCH(QString, document);
        QFETCH(QString, text);
        QCOMPARE(readConfigDocument(document.toUtf8()).toString(), text);
    }

    /// The row that sets every key the reader reads (the schema's test holds the schema to it) sets
    /// exactly the keys of the sections' field tables.
    void everyKeyRowSetsTheKeysOfTheFieldTables()
    {
        const QJsonObject document = testing::configDocumentNamed(QStringLiteral("every key the reader reads"));
        QVERIFY(!document.isEmpty());
        // Only the five sections with field tables are compared; 'privacy_policy_url' and
        // 'permissions' lie outside them. QJsonObject sorts its keys, so the order of rows in a
        // table does not matter.
        QCOMPARE(compact(keyTree(document[u"design"])), compact(tableKeys<Design>()));
        QCOMPARE(compact(keyTree(document[u"nav_popup_menus"])), compact(tableKeys<NavPopupMenus>()));
        QCOMPARE(compact(keyTree(document[u"nav_bottom_bar"])), compact(tableKeys<NavBottomBar>()));
        QCOMPARE(compact(keyTree(document[u"admob"])), compact(tableKeys<AdMob>()));
        QCOMPARE(compact(keyTree(document[u"firebase_push_notifications"])),
                 compact(tableKeys<FirebasePushNotifications>()));
    }

    // A change of spacing alone in the built-in document fails here although it reads the same, so
    // `kBuiltIn` has to change along with it.
    void builtInDocumentIsCompiledInByteForByte() { QCOMPARE(builtInConfigDocument().toByteArray(), kBuiltIn); }
};

QTEST_GUILESS_MAIN(ConfigReadingTest)
#include "config_reading_test.moc"
