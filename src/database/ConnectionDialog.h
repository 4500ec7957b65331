#pragma once

#include "database/Connection.h"

#include <QDialog>

class IniFile;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Fields of the last connection-string build, read by the test.
struct TSQLConn {
    QString Server;
    QString Database;
    QString User;
    QString Password;
};

// Modal dialog in which the connection settings of the program or the ERP database are entered.
class TForm3 : public QDialog {
    Q_OBJECT
public:
    TForm3(IniFile &settings, QWidget *parent = nullptr);

    bool ErpDatabase = false;
    TSQLConn SQLConn;

    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QLabel *Label3;
    QLabel *Label4;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QPushButton *btnOdswiez;
    QPushButton *Button2;
    QPushButton *Button1;

    void ListAvailableSQLServers(QComboBox *list);
    void DatabasesOnServer(QComboBox *list);
    QString GetConnStr();
    void Button1Click();
    void Button2Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void ComboBox2Enter();
    bool windowsSignIn() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Settings of the last connection-string build, for the dialog's own short-lived connections.
    db::ConnectionParams connectionParams() const;
    // Opens and closes a connection with the dialog's settings; throws on failure. Tells whether
    // the server holds the database named (true when none is named).
    bool testConnection(const QString &database);
    // Refuses, with a warning, settings that the engine could not use or the file could not keep.
    bool settingsCanBeStored();
    IniFile &m_settings;
};
