#include "CollectorLink.h"

#include "common/Clock.h"
#include "common/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool CollectorLink::ConnectCollector(int timeoutMs) { return device().connect(timeoutMs); }

void CollectorLink::CeRapiUninit() { device().disconnect(); }

DeviceFileStamp CollectorLink::CopyFileFromDevice(const QString &localPath, const QString &devicePath)
{
    m_copied = {};
    try {
        m_copied = device().copyFrom(devicePath, localPath);
    } catch (const CollectorError &e) {
        throw ERAPI2Exception(e.text());
    }
    return m_copied;
}

bool CollectorLink::CeDeleteFile(const QString &devicePath)
{
    return device().removeIfUnchanged(devicePath, m_copied);
}

QString CollectorLink::deviceFile() { return QStringLiteral("\\odczyty.txt"); }

QString CollectorLink::localCopy() { return ProgramFolder::file(QStringLiteral("odczyty.txt")); }

QString CollectorLink::archiveFolder() { return ProgramFolder::file(QStringLiteral("archiwumOdczyty")); }

QString CollectorLink::ArchiveCollectorReadings()
{
    const QString folder = archiveFolder();
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
        throw AppError(QStringLiteral("Nie można utworzyć ") + folder);
    const QString stem = Clock::now().toString(QStringLiteral("yyyyMMddHHmmss"));
    QString target = QDir(folder).filePath(stem + QStringLiteral(".txt"));
    // Two readings archived within one second both stay.
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = QDir(folder).filePath(stem + QStringLiteral("_%1.txt").arg(n));
    if (!QFile::rename(localCopy(), target))
        throw AppError(QStringLiteral("Nie można przenieść ") + localCopy() + QStringLiteral(" do ") + folder);
    return target;
}
