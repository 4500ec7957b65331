// Three-state header sort of the list grids: the cycle, the reset of the other columns
// and clicks outside a grid's slot.
#include "LogicTest.h"

#include "common/SortStates.h"

namespace {
// Column c of every grid sorts by "k<c>"; "-" stands for a click that changes nothing.
QStringList clickResults(int slot, const QList<int> &columns)
{
    // Twenty expressions cover every column clicked here, column 16 included, so each "-" result
    // comes from the slot's own column limits and not from a missing expression.
    QStringList expressions;
    for (int c = 1; c <= 20; ++c)
        expressions << QStringLiteral("k%1").arg(c);
    QStringList results;
    for (int column : columns) {
        // Clicks run in the given order against the state SortStates keeps between calls. An empty
        // optional means the click changed nothing, and it is recorded as "-".
        const std::optional<QString> order = SortStates::headerClick(slot, column, expressions, "DEFAULT");
        results << order.value_or("-");
    }
    return results;
}
} // namespace

class SortStatesTest : public QObject {
    Q_OBJECT
private slots:
    void headerClicks_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<QStringList>("orders");
        QTest::newRow("three clicks return to the default order")
            << int(SortGoodsList) << QList<int>{3, 3, 3, 3}
            << QStringList{"k3 ASC", "k3 DESC", "DEFAULT", "k3 ASC"};
        QTest::newRow("A, B, A starts A afresh")
            << int(SortEmployeeList) << QList<int>{1, 1, 2, 1} << QStringList{"k1 ASC", "k1 DESC", "k2 ASC", "k1 ASC"};
        // Three clicks are ignored here: column 0, column 8 past the document list's seven
        // columns, and -1. So the final click on 2 still finds its ASC state and gives DESC.
        QTest::newRow("fixed column and beyond the slot are ignored")
            << int(SortDocumentList) << QList<int>{2, 0, 8, -1, 2}
            << QStringList{"k2 ASC", "-", "-", "-", "k2 DESC"};
        QTest::newRow("last column of each slot")
            << int(SortLendingGoods) << QList<int>{10, 11, 10} << QStringList{"k10 ASC", "-", "k10 DESC"};
        QTest::newRow("goods list has fifteen columns")
            << int(SortGoodsList) << QList<int>{15, 16} << QStringList{"k15 ASC", "-"};
    }
    void headerClicks()
    {
        QFETCH(int, slot);
        QFETCH(QList<int>, columns);
        QFETCH(QStringList, orders);
        // The sort states are shared by all rows, so each row starts from init. Without it, the
        // previous row's clicks would shift this row's cycle.
        SortStates::init();
        QCOMPARE(clickResults(slot, columns), orders);
    }

    void slotsAreIndependent()
    {
        SortStates::init();
        clickResults(SortGoodsList, {2});
        clickResults(SortEmployeeList, {4});
        // Column 2 is stored at position 1 and column 4 at position 3. Each holds 1 after one
        // click, so neither slot's click reset the other slot.
        QCOMPARE(SortStates::slot(SortGoodsList).at(1), qint16(1));
        QCOMPARE(SortStates::slot(SortEmployeeList).at(3), qint16(1));
    }
};

LOMVARA_LOGIC_TEST_MAIN(SortStatesTest)
#include "tst_sortstates.moc"
