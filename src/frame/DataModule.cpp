#include "frame/DataModule.h"

#include "common/MessageService.h"
#include "database/ErpStandIn.h"


Tdm *dm = nullptr;

Tdm::Tdm(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dm"));
    dm = this;
    qTowary = new ListQuery(QStringLiteral("qTowary"), ADConnection1, this);
    ADQTDok = new ListQuery(QStringLiteral("ADQTDok"), ADConnection1, this);
    qDokumenty = new ListQuery(QStringLiteral("qDokumenty"), ADConnection1, this);
    ADQuery6 = new ListQuery(QStringLiteral("ADQuery6"), ADConnection1, this);
    QKolektor = new ListQuery(QStringLiteral("QKolektor"), ADConnection1, this);
    ADQPrac = new ListQuery(QStringLiteral("ADQPrac"), ADConnection1, this);
    ADQuery9 = new ListQuery(QStringLiteral("ADQuery9"), ADConnection1, this);
    Qtow = new ListQuery(QStringLiteral("Qtow"), ADConnection1, this);
    Qprac = new ListQuery(QStringLiteral("Qprac"), ADConnection1, this);
    qKat = new ListQuery(QStringLiteral("qKat"), ADConnection1, this);
    qUsers = new ListQuery(QStringLiteral("qUsers"), ADConnection1, this);
    ADQInw = new ListQuery(QStringLiteral("ADQInw"), ADConnection1, this);
    ADQPozArk = new ListQuery(QStringLiteral("ADQPozArk"), ADConnection1, this);
    ADQuery15 = new ListQuery(QStringLiteral("ADQuery15"), ADConnection1, this);
    // A list cut short by a read error says so.
    for (ListQuery *q : findChildren<ListQuery *>())
        connect(q, &ListQuery::fetchFailed, this, [](const QString &text) { showStandardError(text); });
    ADConnection1.afterConnect = [this] { ADConnection1AfterConnect(); };
    ADConnection2.setAttachedSchema(QStringLiteral("cdn"));
    // The embedded ERP stand-in answers the ERP's two functions on every (re)connect.
    ADConnection2.configureEmbedded = db::registerErpStandIn;
    // A new or older stand-in gets the ERP's tables, so that the ERP commands find them empty.
    ADConnection2.afterConnect = [this] { db::createErpStandInTables(ADConnection2); };
}

Tdm::~Tdm()
{
    // Models hold queries on the connections: drop them before the connections go.
    for (ListQuery *q : findChildren<ListQuery *>())
        q->clear();
    if (dm == this)
        dm = nullptr;
}

void Tdm::ADConnection1AfterConnect() { emit programDatabaseConnected(); }
