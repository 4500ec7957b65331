#include "CollectorDevice.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <cstdio>

namespace {
// Time and size of a file, without its digest.
DeviceFileStamp timeAndSize(const QString &path)
{
    QFileInfo info(path);
    if (!info.isFile())
        return {};
    return {info.lastModified(), info.size(), {}};
}

// Gives a file the time of its last change; false when it cannot.
bool setModified(const QString &path, const QDateTime &at)
{
    QFile file(path);
    return at.isValid() && file.open(QIODevice::ReadWrite) && file.setFileTime(at, QFileDevice::FileModificationTime);
}

QString reasonText(CollectorError::Reason reason)
{
    switch (reason) {
    case CollectorError::Reason::OpenRemote: return QStringLiteral("Unable to open the remote file");
    case CollectorError::Reason::CreateLocal: return QStringLiteral("Unable to create the local file");
    case CollectorError::Reason::ReadData: break;
    }
    return QStringLiteral("Unable to read data");
}
} // namespace

CollectorError::CollectorError(Reason reason)
    : std::runtime_error(reasonText(reason).toStdString()), m_reason(reason), m_text(reasonText(reason))
{
}

FolderCollectorDevice::FolderCollectorDevice(QString folder) : m_folder(std::move(folder)) {}

bool FolderCollectorDevice::connect(int timeoutMs)
{
    m_connected = false;
    if (m_folder.isEmpty())
        return false;
    // The link blocks the caller while it waits, as the handheld's own link does.
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo(m_folder).isDir()) {
        if (waited.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(50);
    }
    m_connected = true;
    return true;
}

void FolderCollectorDevice::disconnect() { m_connected = false; }

QString FolderCollectorDevice::pathOf(const QString &name) const
{
    QString file = name;
    while (file.startsWith(QLatin1Char('\\')) || file.startsWith(QLatin1Char('/')))
        file.remove(0, 1);
    // Only files of the device's root: a name never leads out of the folder.
    if (file.isEmpty() || file == QLatin1String(".") || file == QLatin1String("..") ||
        file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\')))
        return QString();
    return QDir(m_folder).filePath(file);
}

bool FolderCollectorDevice::exists(const QString &name) const
{
    const QString path = pathOf(name);
    return m_connected && !path.isEmpty() && QFileInfo(path).isFile();
}

DeviceFileStamp FolderCollectorDevice::stamp(const QString &name) const
{
    const QString path = pathOf(name);
    if (!m_connected || path.isEmpty())
        return {};
    DeviceFileStamp s = timeAndSize(path);
    QFile file(path);
    if (!s.isValid() || !file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    s.digest = hash.result();
    return s;
}

DeviceFileStamp FolderCollectorDevice::copyFrom(const QString &name, const QString &localPath)
{
    const QString path = pathOf(name);
    QFile source(path);
    if (!m_connected || path.isEmpty() || !QFileInfo(path).isFile() || !source.open(QIODevice::ReadOnly))
        throw CollectorError(CollectorError::Reason::OpenRemote);
    // Time and size before the bytes are read: a write during the copy then shows as a change.
    DeviceFileStamp copied = timeAndSize(path);
    QSaveFile target(localPath);
    if (!target.open(QIODevice::WriteOnly))
        throw CollectorError(CollectorError::Reason::CreateLocal);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray block;
    do {
        block = source.read(4096);
        if (source.error() != QFileDevice::NoError)
            throw CollectorError(CollectorError::Reason::ReadData);
        hash.addData(block);
        if (target.write(block) != block.size())
            throw CollectorError(CollectorError::Reason::CreateLocal);
    } while (!block.isEmpty());
    // The bytes still buffered must land before the copy counts: a full disk fails here.
    if (!target.flush() || !target.commit())
        throw CollectorError(CollectorError::Reason::CreateLocal);
    // The copy keeps the device file's time, so that a file put back keeps it too.
    setModified(localPath, copied.modified);
    copied.digest = hash.result();
    return copied;
}

bool FolderCollectorDevice::remove(const QString &name)
{
    const QString path = pathOf(name);
    return m_connected && !path.isEmpty() && QFileInfo(path).isFile() && QFile::remove(path);
}

bool FolderCollectorDevice::removeIfUnchanged(const QString &name, const DeviceFileStamp &copied)
{
    if (!copied.isValid() || stamp(name) != copied)
        return false;
    return remove(name);
}

QStringList FolderCollectorDevice::files() const
{
    if (!m_connected)
        return {};
    return QDir(m_folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

bool FolderCollectorDevice::rename(const QString &from, const QString &to)
{
    const QString source = pathOf(from), target = pathOf(to);
    if (!m_connected || source.isEmpty() || target.isEmpty() || !QFileInfo(source).isFile() ||
        QFileInfo::exists(target))
        return false;
    // One rename of the file system: a writer that opens the old name afterwards starts a new file.
    return ::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
}

bool FolderCollectorDevice::copyTo(const QString &localPath, const QString &name)
{
    const QString target = pathOf(name);
    if (!m_connected || target.isEmpty() || QFileInfo::exists(target))
        return false;
    // Written whole under a name no reader takes, then put in place.
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(localPath, part))
        return false;
    // The file keeps its time: put back, it is still the file the handheld wrote then.
    setModified(part, QFileInfo(localPath).lastModified());
    if (QFile::rename(part, target))
        return true;
    QFile::remove(part);
    return false;
}
