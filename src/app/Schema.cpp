// Creation and upgrade of the program database's tables at start.
#include "frame/DataModule.h"
#include "app/MainWindow.h"
#include "common/MessageService.h"
#include "common/ProgramFolder.h"
#include "database/IniFile.h"
#include "database/SchemaBuilder.h"

#include <QApplication>

namespace {
// Runs an upgrade whose failure is reported and does not stop the start-up.
void reportedUpgrade(const QString &errorPrefix, const std::function<void()> &step)
{
    try {
        step();
    } catch (const std::exception &e) {
        showMessage(errorPrefix + QString::fromUtf8(e.what()));
    }
}
} // namespace

bool TTMSForm3::createAndUpgradeSchema(bool atStart)
{
    const db::Connection &connection = dm->ADConnection1;
    const db::SchemaBuilder schema(connection);

    bool changed = false;
    if (!schema.goodsTableExists()) {
        try {
            // The default accounts' passwords can be set per site before the first start.
            schema.createTables(ProgramFolder::file(QStringLiteral("data")),
                                settings().readString(QStringLiteral("hasloADMIN"), QStringLiteral("quorb")),
                                settings().readString(QStringLiteral("hasloPODGLAD"), QStringLiteral("tersilk")));
        } catch (const std::exception &e) {
            // A database without its tables serves nothing: the program ends instead of opening on it.
            QString reason = QString::fromUtf8(e.what()).trimmed();
            if (reason.endsWith(QLatin1Char('.')))
                reason.chop(1);
            showStandardError(QStringLiteral("Nie udało się utworzyć tabel bazy danych: ") + reason +
                              (atStart ? QStringLiteral(". Działanie aplikacji zostanie zakończone.")
                                       : QStringLiteral(".")));
            return false;
        }
        changed = true;
        QApplication::processEvents();
    }
    reportedUpgrade(QStringLiteral("Błąd aktualizacji bazy: "), [&] { changed |= schema.addAuditColumns(); });
    reportedUpgrade(QStringLiteral("Błąd dodawania kategorii: "), [&] { changed |= schema.addCategoryColumns(); });
    changed |= schema.addPriceColumn();
    changed |= schema.createCategoryTable();
    reportedUpgrade(QStringLiteral("Błąd dodawania nazwiska: "), [&] { changed |= schema.addUserNameColumns(); });
    reportedUpgrade(QStringLiteral("Błąd aktualizacji bazy: "), [&] { changed |= schema.widenPasswordColumn(); });
    changed |= schema.createStockTakingTables();
    reportedUpgrade(QStringLiteral("Błąd aktualizacji bazy: "), [&] { changed |= schema.addStockTakingIndexes(); });
    reportedUpgrade(QStringLiteral("Błąd aktualizacji bazy: "), [&] { changed |= schema.createCollectorFilesTable(); });
    reportedUpgrade(QStringLiteral("Błąd aktualizacji bazy: "), [&] { changed |= schema.addPendingEditOwnerColumn(); });
    try {
        // Gathered beside the window, which shows at once: a large store's pass takes a second or more.
        if (schema.statisticsWanted(changed))
            dm->statistics.start(connection.database());
    } catch (const std::exception &) {
        // Statistics only speed the lists up: a busy store gets them at the next start.
    }
    return true;
}
