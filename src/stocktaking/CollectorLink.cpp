#include "CollectorLink.h"

#include "common/Clock.h"
#include "common/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

CollectorDevice &CollectorLink::device() const
{
    static FolderCollectorDevice noLink{QString()};
    return m_device ? *m_device : noLink;
}

bool CollectorLink::ConnectCollector(int timeoutMs) { return device().connect(timeoutMs); }

void CollectorLink::CeRapiUninit() { device().disconnect(); }

DeviceFileStamp CollectorLink::CopyFileFromDevice(const QString &localPath, const QString &devicePath)
{
    m_copied = {};
    try {
        m_copied = device().copyFrom(devicePath, localPath);
    } catch (const CollectorError &e) {
        throw ERAPI2Exception(e.text(), e.reason());
    }
    return m_copied;
}

bool CollectorLink::CeDeleteFile(const QString &devicePath) { return deleteIfUnchanged(devicePath, m_copied); }

bool CollectorLink::deleteIfUnchanged(const QString &devicePath, const DeviceFileStamp &copied)
{
    return device().removeIfUnchanged(devicePath, copied);
}

bool CollectorLink::CeMoveFile(const QString &from, const QString &to) { return device().rename(from, to); }

QStringList CollectorLink::CeFindAllFiles() const { return device().files(); }

QString ERAPI2Exception::polishReason() const
{
    switch (m_reason) {
    case CollectorError::Reason::OpenRemote: return QStringLiteral("nie można otworzyć pliku na kolektorze.");
    case CollectorError::Reason::CreateLocal:
        return QStringLiteral("nie można zapisać kopii pliku w folderze programu (%1).").arg(CollectorLink::localCopy());
    case CollectorError::Reason::ReadData: break;
    }
    return QStringLiteral("nie można odczytać danych z kolektora.");
}

QString CollectorLink::deviceFile() { return QStringLiteral("\\odczyty.txt"); }

QString CollectorLink::localCopy() { return ProgramFolder::file(QStringLiteral("odczyty.txt")); }

QString CollectorLink::archiveFolder() { return ProgramFolder::file(QStringLiteral("archiwumOdczyty")); }

void CollectorLink::makeArchiveFolder()
{
    const QString folder = archiveFolder();
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
        throw AppError(QStringLiteral("Nie można utworzyć ") + folder);
}

QString CollectorLink::ArchiveCollectorReadings()
{
    makeArchiveFolder();
    const QString folder = archiveFolder();
    const QString stem = Clock::now().toString(QStringLiteral("yyyyMMddHHmmss"));
    QString target = QDir(folder).filePath(stem + QStringLiteral(".txt"));
    // Two readings archived within one second both stay.
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = QDir(folder).filePath(stem + QStringLiteral("_%1.txt").arg(n));
    if (!QFile::rename(localCopy(), target))
        throw AppError(QStringLiteral("Nie można przenieść ") + localCopy() + QStringLiteral(" do ") + folder);
    return target;
}
