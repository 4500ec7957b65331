#include "app/ApplicationSetup.h"

#include "common/MessageService.h"

#include <QApplication>
#include <QLocale>

void setUpApplication()
{
    // The name only: a display name would be appended to every window title by the platform.
    QApplication::setApplicationName(applicationTitle());
    QApplication::setOrganizationName(QStringLiteral("TLV"));
    // Dates and numbers as a Polish user writes them, whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
}
