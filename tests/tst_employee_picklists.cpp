// Employee drop-down lists: items, order, ids and what a fill clears.
#include "EmployeeFixture.h"

#include "employees/EmployeePickLists.h"

#include <QComboBox>

namespace {
QStringList itemTexts(const QComboBox *c)
{
    QStringList t;
    for (int i = 0; i < c->count(); ++i)
        t << c->itemText(i);
    return t;
}
} // namespace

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
        f.w().FillEmployeeCombos();
        const QStringList expected = {QStringLiteral("(wszyscy pracownicy)"), QStringLiteral("Adamska Ewa"),
                                      QStringLiteral("Bez "), QStringLiteral("Nowak Jan"), QStringLiteral("Nowak Jan")};
        for (const QString &name : EmployeePickLists::comboNames()) {
            auto *combo = f.app.find<QComboBox>(name);
            QVERIFY2(combo, qPrintable(name));
            QCOMPARE(itemTexts(combo), expected);
            QCOMPARE(combo->currentIndex(), -1);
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
        QVERIFY(f.app.find<QComboBox>(QStringLiteral("sComboBox5"))->isEditable());
        QVERIFY(f.app.find<QComboBox>(QStringLiteral("sComboBox8"))->isEditable());
        QVERIFY(!f.app.find<QComboBox>(QStringLiteral("cbDokListaPrac"))->isEditable());
        QVERIFY(!f.app.find<QComboBox>(QStringLiteral("sComboBox6"))->isEditable());
    }

    void refillClearsTheChoiceAndFollowsTheTable()
    {
        EmployeeFixture f;
        f.addEmployee(QStringLiteral("K1"), QStringLiteral("Jan"), QStringLiteral("Nowak"));
        f.signIn();
        f.w().FillEmployeeCombos();
        auto *editable = f.app.find<QComboBox>(QStringLiteral("sComboBox5"));
        auto *list = f.app.find<QComboBox>(QStringLiteral("cbDokListaPrac"));
        editable->setCurrentIndex(1);
        editable->setEditText(QStringLiteral("Nowak"));
        list->setCurrentIndex(1);
        f.app.database().exec(QStringLiteral("UPDATE pracownicy SET prc_Archiwum = 1 WHERE prc_kod = 'K1'"));
        f.w().FillEmployeeCombos();
        for (QComboBox *c : {editable, list}) {
            QCOMPARE(itemTexts(c), QStringList{QStringLiteral("(wszyscy pracownicy)")});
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
        QVERIFY_THROWS_EXCEPTION(db::DbError, f.w().FillEmployeeCombos());
        QCOMPARE(f.app.find<QComboBox>(QStringLiteral("sComboBox6"))->count(), 2);
    }
};

LOMVARA_TEST_MAIN(EmployeePickListsTest)
#include "tst_employee_picklists.moc"
