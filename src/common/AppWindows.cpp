#include "common/AppWindows.h"

#include "goods/BarcodeWindow.h"

#include <QDialog>
#include <QWidget>

TForm2 *Form2 = nullptr;
QDialog *frmZmianaHasla = nullptr;

void createSecondaryWindows(QWidget *mainWindow)
{
    if (!Form2) {
        Form2 = new TForm2(mainWindow);
        // Owned by the main window: a window made later (tests make several) makes its own.
        QObject::connect(Form2, &QObject::destroyed, [] { Form2 = nullptr; });
    }
    if (!frmZmianaHasla) {
        frmZmianaHasla = new QDialog(mainWindow);
        frmZmianaHasla->setObjectName(QStringLiteral("frmZmianaHasla"));
        frmZmianaHasla->setWindowTitle(QStringLiteral("Zmiana hasła"));
        frmZmianaHasla->hide();
        QObject::connect(frmZmianaHasla, &QObject::destroyed, [] { frmZmianaHasla = nullptr; });
    }
}
