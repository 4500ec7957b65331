/*
 * Routes the program's file dialogs through one replaceable service pointer, which starts at a
 * service calling the Qt static dialogs, and asks before a completed name replaces a file.
 * Installing a service swaps what fileDialogs() returns; a null pointer puts the interactive one
 * back.
 */
#include "FileDialogs.h"

#include "common/MessageService.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {
FileDialogService defaultService;
FileDialogService *currentService = &defaultService;
} // namespace

QString FileDialogService::getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                           const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString FileDialogService::getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                           const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

FileDialogService &fileDialogs() { return *currentService; }

void setFileDialogService(FileDialogService *service) { currentService = service ? service : &defaultService; }

bool mayReplaceCompletedName(const QString &chosen, const QString &completed)
{
    // No question when the completed name is the chosen one, whose overwrite the dialog already
    // confirmed, or no file exists there; the names are compared as absolute paths, so a relative
    // and an absolute spelling of one file count as the same.
    if (QFileInfo(completed).absoluteFilePath() == QFileInfo(chosen).absoluteFilePath() || !QFileInfo::exists(completed))
        return true;
    return messageBox(QStringLiteral("Plik %1 już istnieje.\nCzy chcesz go zastąpić?").arg(QDir::toNativeSeparators(completed)),
                      QStringLiteral("Zapis pliku"), MsgButtons::YesNo, MsgIcon::Question) == IdYes;
}
