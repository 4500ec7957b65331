#include "common/AppWindows.h"

#include <QDialog>
#include <QWidget>

QWidget *Form2 = nullptr;
QDialog *frmZmianaHasla = nullptr;

void createSecondaryWindows(QWidget *mainWindow)
{
    if (!Form2) {
        Form2 = new QWidget(mainWindow, Qt::Window);
        Form2->setObjectName(QStringLiteral("Form2"));
        Form2->setWindowTitle(QStringLiteral("Kod kreskowy"));
        Form2->hide();
    }
    if (!frmZmianaHasla) {
        frmZmianaHasla = new QDialog(mainWindow);
        frmZmianaHasla->setObjectName(QStringLiteral("frmZmianaHasla"));
        frmZmianaHasla->setWindowTitle(QStringLiteral("Zmiana hasła"));
        frmZmianaHasla->hide();
    }
}
