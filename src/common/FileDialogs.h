#pragma once

#include <QString>

class QWidget;

// The program's file dialogs go through one service, so that a test can name the file
// (or cancel) without a dialog on the screen. An empty result means cancelled.
class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // Asks for a file to write; an existing file is confirmed by the dialog before it is returned.
    virtual QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
    virtual QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
};

FileDialogService &fileDialogs();
// The dialog confirmed an overwrite of the name it returned only. When the caller completes that
// name (adds or changes the extension) and the completed name is another existing file, the user
// is asked before it is replaced; false: keep it, write nothing.
bool mayReplaceCompletedName(const QString &chosen, const QString &completed);
// Installs another service (tests); nullptr restores the interactive one.
void setFileDialogService(FileDialogService *service);
