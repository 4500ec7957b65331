#pragma once

class QWidget;
class QDialog;

// The bar-code window and the change-password dialog, created after the main window
// and hidden until needed.
extern QWidget *Form2;
extern QDialog *frmZmianaHasla;
void createSecondaryWindows(QWidget *mainWindow);
