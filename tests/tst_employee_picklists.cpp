// Employee drop-down lists: items, order, ids and what a fill clears.
#include "EmployeeFixture.h"

#include "employees/EmployeePickLists.h"

#include <QComboBox>

namespace {
// Collects the item texts in order, so that a whole combo can be compared with one list.
QStringList itemTexts(const QComboBox *c)
{
    QStringList t;
    for (int i = 0; i < c->count(); ++i)
        t << c->itemText(i);
    return t;
}
} // namespace

// Each slot builds its own fixture and fills the combos through the window's FillEmployeeCombos.
class EmployeePickListsTest : public QObject {
    Q_OBJECT
private slots:
    void fillListsActiveEmployeesWithTheirIds()
    {
        EmployeeFixture f;
        const int jan1 = f.addEmployee(QStringLiteral("K1"), QStringLiteral("Jan"), QStringLiteral("Nowak"));
        const int ewa = f.addEmployee(QStringLiteral("K2"), QStringLiteral("Ewa"), QStringLiteral("Adamska"));
        const int jan2 = f.addEmployee(QStringLiteral("K3"), QStringLiteral("Jan"), QStringLiteral("Nowak"));
        const int noName = f.addEmployee(QStringLiteral("K4"), QString(), QStringLiteral("Bez"));
        f.addEmployee(QStringLiteral("K5"), QStringLiteral("Olga"), QStringLiteral("Archiwalna"), {}, 1);
        f.signIn();
        // One call fills every combo that comboNames lists.
        f.w().FillEmployeeCombos();
        // Items read "surname first name", sorted by that text, after a leading all-employees
        // item. An empty first name keeps the trailing space, as in "Bez ". The archived K5 is
        // left out.
        const QStringList expected = {QStringLiteral("(wszyscy pracownicy)"), QStringLiteral("Adamska Ewa"),
                                      QStringLiteral("Bez "), QStringLiteral("Nowak Jan"), QStringLiteral("Nowak Jan")};
        for (const QString &name : EmployeePickLists::comboNames()) {
            auto *combo = f.app.find<QComboBox>(name);
            QVERIFY2(combo, qPrintable(name));
            QCOMPARE(itemTexts(combo), expected);
            // No item is chosen after a fill.
            QCOMPARE(combo->currentIndex(), -1);
            // The all-employees item has no data, which is why chosenEmployeeId gives no value for
            // it.
            QVERIFY(!combo->itemData(0).isValid());
            QCOMPARE(combo->itemData(1).toInt(), ewa);
            QCOMPARE(combo->itemData(2).toInt(), noName);
            // One name, two people: each item keeps its own employee.
            QCOMPARE(combo->itemData(3).toInt(), jan1);
            QCOMPARE(combo->itemData(4).toInt(), jan2);
            combo->setCurrentIndex(4);
            QCOMPARE(EmployeePickLists::chosenEmployeeId(combo), std::optional<int>(jan2));
            combo->setCurrentIndex(0);
            QCOMPARE(EmployeePickLists::chosenEmployeeId(combo), std::optional<int>());
        }
        // Two combos are editable, and the others are plain lists.
        QVERIFY(f.app.find<QComboBox>(QStringLiteral("sComboBox5"))->isEditable());
        QVERIFY(f.app.find<QComboBox>(QStringLiteral("sComboBox8"))->isEditable());
        QVERIFY(!f.app.find<QComboBox>(QStringLiteral("cbDokListaPrac"))->isEditable());
        QVERIFY(!f.app.find<QComboBox>(QStringLiteral("sComboBox6"))->isEditable());
    }

    // A refill clears the choice and typed text whether or not the table changed, and follows
    // every change of the table, also those that keep the number of items or their texts.
    void refillClearsTheChoiceAndFollowsTheTable_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("texts"); // after "(wszyscy pracownicy)"
        QTest::addColumn<QString>("firstCode"); // employee of the first item after it
        QTest::newRow("unchanged") << QString() << QStringList{QStringLiteral("Nowak Jan")} << QStringLiteral("K1");
        QTest::newRow("renamed") << QStringLiteral("UPDATE pracownicy SET prc_imie = 'Janusz' WHERE prc_kod = 'K1'")
                                 << QStringList{QStringLiteral("Nowak Janusz")} << QStringLiteral("K1");
        QTest::newRow("archived") << QStringLiteral("UPDATE pracownicy SET prc_Archiwum = 1 WHERE prc_kod = 'K1'")
                                  << QStringList{} << QString();
        QTest::newRow("another employee of the same name")
            << QStringLiteral("UPDATE pracownicy SET prc_Archiwum = CASE prc_kod WHEN 'K1' THEN 1 ELSE 0 END "
                              "WHERE prc_kod IN ('K1', 'K2')")
            << QStringList{QStringLiteral("Nowak Jan")} << QStringLiteral("K2");
    }
    void refillClearsTheChoiceAndFollowsTheTable()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, texts);
        QFETCH(QString, firstCode);
        EmployeeFixture f;
        const int jan = f.addEmployee(QStringLiteral("K1"), QStringLiteral("Jan"), QStringLiteral("Nowak"));
        const int twin = f.addEmployee(QStringLiteral("K2"), QStringLiteral("Jan"), QStringLiteral("Nowak"), {}, 1);
        f.signIn();
        f.w().FillEmployeeCombos();
        auto *editable = f.app.find<QComboBox>(QStringLiteral("sComboBox5"));
        auto *list = f.app.find<QComboBox>(QStringLiteral("cbDokListaPrac"));
        // A choice, and in the editable combo typed text, are set before the refill so that
        // clearing both can be checked.
        editable->setCurrentIndex(1);
        editable->setEditText(QStringLiteral("Nowak"));
        list->setCurrentIndex(1);
        // An empty change string leaves the table as it is.
        if (!change.isEmpty())
            f.app.database().exec(change);
        f.w().FillEmployeeCombos();
        for (QComboBox *c : {editable, list}) {
            QCOMPARE(itemTexts(c), QStringList{QStringLiteral("(wszyscy pracownicy)")} + texts);
            // firstCode tells which employee backs the first name item. A rename keeps K1's id,
            // while swapping the archive flags keeps the same text but gives it K2's id.
            if (!firstCode.isEmpty())
                QCOMPARE(c->itemData(1).toInt(), firstCode == QLatin1String("K1") ? jan : twin);
            QCOMPARE(c->currentIndex(), -1);
            QCOMPARE(c->currentText(), QString());
        }
    }

    void failingReadLeavesTheListsAsTheyWere()
    {
        EmployeeFixture f;
        f.addEmployee(QStringLiteral("K1"), QStringLiteral("Jan"), QStringLiteral("Nowak"));
        f.signIn();
        f.w().FillEmployeeCombos();
        f.app.database().exec(QStringLiteral("ALTER TABLE pracownicy RENAME TO pracownicy_old"));
        // A failing read throws db::DbError out of FillEmployeeCombos, and the combos keep their
        // earlier two items: the all-employees entry and Nowak Jan.
        QVERIFY_THROWS_EXCEPTION(db::DbError, f.w().FillEmployeeCombos());
        QCOMPARE(f.app.find<QComboBox>(QStringLiteral("sComboBox6"))->count(), 2);
    }
};

LOMVARA_TEST_MAIN(EmployeePickListsTest)
#include "tst_employee_picklists.moc"
