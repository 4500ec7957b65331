// Creation and upgrade of the program database's tables at start.
#include "app/MainWindow.h"

void TTMSForm3::createAndUpgradeSchema()
{
    // Table-creation script, default accounts and column upgrades: built with the schema.
}
