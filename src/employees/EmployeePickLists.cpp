#include "employees/EmployeePickLists.h"

#include <QComboBox>
#include <QPointer>
#include <QSqlQuery>
#include <QStandardItemModel>

namespace EmployeePickLists {

QString allEmployeesText() { return QStringLiteral("(wszyscy pracownicy)"); }

QStringList comboNames()
{
    return {QStringLiteral("sComboBox5"), QStringLiteral("sComboBox6"), QStringLiteral("sComboBox8"),
            QStringLiteral("cbDokListaPrac")};
}

QList<Item> activeEmployees(db::Connection &connection) { return EmployeeListQuery::activeEmployees(connection); }

namespace {
// True when the list already holds "(wszyscy pracownicy)" and these employees, in this order.
bool holds(const QComboBox *combo, const QList<Item> &employees)
{
    if (combo->count() != employees.size() + 1 || combo->itemText(0) != allEmployeesText()
        || combo->itemData(0).isValid())
        return false;
    for (qsizetype i = 0; i < employees.size(); ++i) {
        const int row = int(i) + 1;
        const QVariant id = combo->itemData(row);
        if (!id.isValid() || id.toInt() != employees[i].id || combo->itemText(row) != employees[i].text)
            return false;
    }
    return true;
}
} // namespace

void fill(QComboBox *combo, const QList<Item> &employees)
{
    // Lists that already hold these employees keep their items (rebuilding thousands of items
    // costs every screen that refills them on opening); the choice and typed text go all the same.
    if (holds(combo, employees)) {
        combo->setCurrentIndex(-1);
        combo->clearEditText();
        return;
    }
    combo->clear();
    combo->clearEditText();
    auto *model = qobject_cast<QStandardItemModel *>(combo->model());
    if (!model) {
        combo->addItem(allEmployeesText());
        for (const Item &e : employees)
            combo->addItem(e.text, e.id);
    } else {
        // One insertion of every item: added one by one, each is announced to the list on its own.
        QList<QStandardItem *> items;
        items.reserve(employees.size() + 1);
        items << new QStandardItem(allEmployeesText());
        for (const Item &e : employees) {
            auto *item = new QStandardItem(e.text);
            item->setData(e.id, Qt::UserRole);
            items << item;
        }
        model->invisibleRootItem()->appendRows(items);
    }
    combo->setCurrentIndex(-1);
}

std::optional<int> chosenEmployeeId(const QComboBox *combo)
{
    const QVariant id = combo->currentData();
    if (combo->currentIndex() < 0 || !id.isValid())
        return std::nullopt;
    return id.toInt();
}

} // namespace EmployeePickLists

namespace {
QList<QPointer<QComboBox>> &registeredCombos()
{
    static QList<QPointer<QComboBox>> combos;
    return combos;
}
} // namespace

void EmployeePickLists::registerCombo(QComboBox *combo)
{
    auto &combos = registeredCombos();
    combos.removeAll(nullptr);
    if (!combos.contains(combo))
        combos.append(combo);
}

void EmployeePickLists::fillAll(db::Connection &connection)
{
    // Read first: a failing statement leaves the lists as they were.
    const auto employees = activeEmployees(connection);
    for (const QPointer<QComboBox> &combo : registeredCombos())
        if (combo)
            fill(combo, employees);
}
