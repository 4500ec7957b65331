#pragma once
// The handheld's side of a collector test: a device folder whose writer adds scans at chosen
// moments of a reading, and a reading stopped after its commit, before its archive.

#include "common/CollectorDevice.h"
#include "database/Connection.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <functional>

namespace collectorfixture {

// Moments of a reading at which the device's writer may act.
enum class Moment {
    AfterCopy,     // a file was just copied from the device
    BeforeCompare, // the program is about to compare a file with its copy before removing it
    BeforeDelete   // the comparison passed and the file is about to be deleted
};

// A device folder that calls `writer` once, at `moment`, with the name of the file involved.
class HookedCollectorDevice : public FolderCollectorDevice {
public:
    using FolderCollectorDevice::FolderCollectorDevice;

    Moment moment = Moment::AfterCopy;
    std::function<void(const QString &name)> writer;

    DeviceFileStamp copyFrom(const QString &name, const QString &localPath) override
    {
        const DeviceFileStamp copied = FolderCollectorDevice::copyFrom(name, localPath);
        fire(Moment::AfterCopy, name);
        return copied;
    }
    bool removeIfUnchanged(const QString &name, const DeviceFileStamp &copied) override
    {
        fire(Moment::BeforeCompare, name);
        m_removing = name;
        const bool removed = FolderCollectorDevice::removeIfUnchanged(name, copied);
        m_removing.clear();
        return removed;
    }
    bool remove(const QString &name) override
    {
        if (!m_removing.isEmpty())
            fire(Moment::BeforeDelete, name);
        return FolderCollectorDevice::remove(name);
    }

private:
    void fire(Moment at, const QString &name)
    {
        if (at != moment || !writer)
            return;
        const auto once = std::exchange(writer, nullptr);
        once(name);
    }

    QString m_removing;
};

inline void appendFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::Append), qPrintable(path));
    f.write(bytes);
}

// The files in the device folder, with their bytes, by name.
inline QMap<QString, QByteArray> deviceContents(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        QFile f(QDir(folder).filePath(name));
        if (f.open(QIODevice::ReadOnly))
            files.insert(name, f.readAll());
    }
    return files;
}

// The readings the device holds, whatever its files are called now.
inline QByteArrayList deviceReadings(const QString &folder) { return deviceContents(folder).values(); }

// Puts the last archived reading back on the device under the name it was taken by, as a
// program stopped after the reading's commit and before its archive leaves it.
inline void unarchiveLastReading(const db::Connection &db, const QString &archiveFolder, const QString &deviceFolder)
{
    auto q = db.exec(QStringLiteral("SELECT kpl_Plik FROM KolektorPliki ORDER BY kpl_Id DESC"));
    QVERIFY(q.next());
    const QString taken = q.value(0).toString();
    q.finish();
    const QStringList archived = QDir(archiveFolder).entryList(QDir::Files, QDir::Time);
    QVERIFY(!archived.isEmpty());
    const QString last = QDir(archiveFolder).filePath(archived.first());
    QVERIFY(QFile::copy(last, QDir(deviceFolder).filePath(taken)));
    QVERIFY(QFile::remove(last));
}

} // namespace collectorfixture
