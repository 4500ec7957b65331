#include "FileDialogs.h"

#include <QFileDialog>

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
