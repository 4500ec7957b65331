#include "app/DataModule.h"
#include "app/MainWindow.h"
#include "common/AppWindows.h"
#include "common/MessageService.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(applicationTitle());
    QApplication::setApplicationDisplayName(applicationTitle());
    QApplication::setOrganizationName(QStringLiteral("TLV"));
    // Dates and numbers as a Polish user writes them, whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));

    Tdm dataModule;
    TTMSForm3 mainWindow;
    const bool run = mainWindow.FormCreate();
    createSecondaryWindows(&mainWindow);
    if (!run)
        return 0;
    mainWindow.show();
    return QApplication::exec();
}
