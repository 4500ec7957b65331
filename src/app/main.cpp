/*
 * Builds the data module and main window, then runs the event loop only when the window's
 * FormCreate returns true.
 */
#include "app/ApplicationSetup.h"
#include "frame/DataModule.h"
#include "app/MainWindow.h"
#include "goods/BarcodeWindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    setUpApplication();

    Tdm dataModule;
    TTMSForm3 mainWindow;
    const bool run = mainWindow.FormCreate();
    // The bar-code window is created even when start-up failed.
    createBarcodeWindow(&mainWindow);
    if (!run)
        return 0;
    mainWindow.show();
    return QApplication::exec();
}
