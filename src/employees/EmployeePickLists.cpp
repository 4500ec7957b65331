#include "employees/EmployeePickLists.h"

#include "app/DataModule.h"
#include "app/MainWindow.h"

#include <QComboBox>
#include <QSqlQuery>

namespace EmployeePickLists {

QString allEmployeesText() { return QStringLiteral("(wszyscy pracownicy)"); }

QStringList comboNames()
{
    return {QStringLiteral("sComboBox5"), QStringLiteral("sComboBox6"), QStringLiteral("sComboBox8"),
            QStringLiteral("cbDokListaPrac")};
}

QList<Item> activeEmployees(db::Connection &connection)
{
    QSqlQuery q = connection.exec(QStringLiteral("SELECT prc_id, prc_nazwisko, prc_imie\n"
                                                 "FROM pracownicy\n"
                                                 "WHERE prc_archiwum = 0 AND prc_id <> -1\n"
                                                 "ORDER BY prc_nazwisko, prc_imie, prc_id"));
    QList<Item> items;
    while (q.next())
        items.push_back({q.value(0).toInt(), q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString()});
    return items;
}

void fill(QComboBox *combo, const QList<Item> &employees)
{
    combo->clear();
    combo->clearEditText();
    combo->addItem(allEmployeesText());
    for (const Item &e : employees)
        combo->addItem(e.text, e.id);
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
// The page that each list belongs to; a list its page has not built yet is made there,
// hidden, so that the fill and its callers always find all four.
QWidget *pageOfCombo(TTMSForm3 &w, const QString &name)
{
    if (name == QLatin1String("cbDokListaPrac"))
        return w.TabSheet12;
    if (name == QLatin1String("sComboBox6"))
        return w.stsTowPodglad;
    return w.tsAnalizy;
}

QComboBox *employeeCombo(TTMSForm3 &w, const QString &name)
{
    if (auto *c = w.findChild<QComboBox *>(name))
        return c;
    auto *c = new QComboBox(pageOfCombo(w, name));
    c->setObjectName(name);
    c->setEditable(name == QLatin1String("sComboBox5") || name == QLatin1String("sComboBox8"));
    c->hide();
    return c;
}
} // namespace

void TTMSForm3::FillEmployeeCombos()
{
    // Read first: a failing statement leaves the lists as they were.
    const auto employees = EmployeePickLists::activeEmployees(dm->ADQuery8.connection());
    for (const QString &name : EmployeePickLists::comboNames())
        EmployeePickLists::fill(employeeCombo(*this, name), employees);
}
