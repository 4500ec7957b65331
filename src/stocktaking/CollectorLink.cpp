#include "CollectorLink.h"

#include "common/Clock.h"
#include "common/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Moves a file in one step, never over another file (QFile::rename may replace a file that
// another program instance put there meanwhile); false when the target is taken or the move fails.
bool moveWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that kind of rename: a second name, then the first one dropped.
    if (::link(source.constData(), target.constData()) != 0)
        return false;
    ::unlink(source.constData());
    return true;
}
} // namespace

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

bool CollectorLink::copyToDevice(const QString &localPath, const QString &devicePath)
{
    return device().copyTo(localPath, devicePath);
}

QStringList CollectorLink::CeFindAllFiles() const { return device().files(); }

QString ERAPI2Exception::polishReason() const
{
    switch (m_reason) {
    case CollectorError::Reason::OpenRemote: return QStringLiteral("nie można otworzyć pliku na kolektorze.");
    case CollectorError::Reason::CreateLocal: return CollectorLink::localCopyFailedReason();
    case CollectorError::Reason::ReadData: break;
    }
    return QStringLiteral("nie można odczytać danych z kolektora.");
}

QString CollectorLink::localCopyFailedReason()
{
    return QStringLiteral("nie udało się zapisać kopii pliku w folderze programu (%1), na przykład z braku miejsca na "
                          "dysku. Odczyty zostają na kolektorze i zostaną pobrane przy następnym odczycie.")
        .arg(ProgramFolder::path());
}

QString CollectorLink::deviceFile() { return QStringLiteral("\\odczyty.txt"); }

QString CollectorLink::localCopy(const QString &deviceName, const QString &readingTag)
{
    QString stem = QFileInfo(QString(deviceName).replace(QLatin1Char('\\'), QLatin1Char('/'))).completeBaseName();
    return ProgramFolder::file(stem + QLatin1Char('.') + readingTag + QStringLiteral(".txt"));
}

QString CollectorLink::archiveFolder() { return ProgramFolder::file(QStringLiteral("archiwumOdczyty")); }

void CollectorLink::makeArchiveFolder()
{
    const QString folder = archiveFolder();
    // Made meanwhile by another program instance: the folder is there, as wanted.
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder) && !QFileInfo(folder).isDir())
        throw AppError(QStringLiteral("Nie można utworzyć ") + folder);
}

QString CollectorLink::ArchiveCollectorReadings(const QString &localCopy)
{
    makeArchiveFolder();
    const QString folder = archiveFolder();
    const QString stem = Clock::now().toString(QStringLiteral("yyyyMMddHHmmss"));
    // Two readings archived within one second both stay, also when another instance archives
    // under the same name meanwhile: the move never replaces a file.
    for (int n = 0; n < 1000; ++n) {
        const QString target =
            QDir(folder).filePath(n == 0 ? stem + QStringLiteral(".txt") : stem + QStringLiteral("_%1.txt").arg(n));
        if (QFileInfo::exists(target))
            continue;
        if (moveWithoutReplacing(localCopy, target))
            return target;
        if (!QFileInfo::exists(target) || !QFileInfo::exists(localCopy))
            break;
    }
    throw AppError(QStringLiteral("Nie można przenieść ") + localCopy + QStringLiteral(" do ") + folder);
}
