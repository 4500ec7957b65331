#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class Frame;

// Change of the signed-in user's own password.
class TfrmZmianaHasla : public QDialog {
    Q_OBJECT
public:
    TfrmZmianaHasla(Frame &window, QWidget *parent);

    QLineEdit *edtStareHaslo, *edtNoweHaslo, *edtNoweHaslo2;
    QPushButton *sBitBtn6, *sBitBtn5;

    void sBitBtn6Click();
    void sBitBtn5Click();

private:
    void save();

    Frame &w;
};

// Shows the dialog for the signed-in user.
void changeOwnPassword(Frame &window);
