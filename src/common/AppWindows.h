#pragma once

class QWidget;
class QDialog;
class TForm2;

// The bar-code window and the change-password dialog, created after the main window
// and hidden until needed.
extern TForm2 *Form2;
extern QDialog *frmZmianaHasla;
void createSecondaryWindows(QWidget *mainWindow);
