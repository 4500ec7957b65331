/*
 * Resolves paths in the program folder: the folder named by LOMVARA_HOME when that is set,
 * otherwise the executable's folder. Paths under "data" come from that folder's data/ if it
 * exists, otherwise from the data/ beside the executable.
 */
#include "common/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ProgramFolder {

namespace {
const QString data = QStringLiteral("data");
}

QString path()
{
    const QString home = qEnvironmentVariable("LOMVARA_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString dataFolder()
{
    const QString own = QDir(path()).filePath(data);
    return QFileInfo(own).isDir() ? own : QDir(QCoreApplication::applicationDirPath()).filePath(data);
}

QString file(const QString &relative)
{
    if (relative == data)
        return dataFolder();
    // Only "data" itself or a "data/" prefix is redirected: "data/x.csv" becomes
    // dataFolder()/x.csv, while "database/x" stays under path().
    if (relative.startsWith(data + QLatin1Char('/')))
        return QDir(dataFolder()).filePath(relative.mid(data.size() + 1));
    return QDir(path()).filePath(relative);
}

} // namespace ProgramFolder
