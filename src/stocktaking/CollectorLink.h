#pragma once

#include "common/AppError.h"
#include "common/CollectorDevice.h"

#include <QString>
#include <QStringList>

// A failed copy of a device file; its text is the link's own (English), callers show theirs.
class ERAPI2Exception : public AppError {
public:
    ERAPI2Exception(const QString &text, CollectorError::Reason reason) : AppError(text), m_reason(reason) {}
    CollectorError::Reason reason() const { return m_reason; }
    // Why the copy failed, as the user reads it.
    QString polishReason() const;

private:
    CollectorError::Reason m_reason;
};

// The handheld collector as the readers use it: connect, copy the readings file, delete it
// on the device, archive the local copy. Works over the device it is given.
class CollectorLink {
public:
    // Without a device there is no link: it never connects.
    CollectorLink() = default;
    explicit CollectorLink(CollectorDevice &device) : m_device(&device) {}

    // Waits up to timeoutMs for the device; false at once when there is no link.
    bool ConnectCollector(int timeoutMs);
    void CeRapiUninit();
    // Copies the device file to localPath (through a temporary file) and keeps what was copied.
    DeviceFileStamp CopyFileFromDevice(const QString &localPath, const QString &devicePath);
    // Deletes the device file only when it is unchanged since the last copy; false otherwise.
    bool CeDeleteFile(const QString &devicePath);
    // Deletes the device file only when it is still the one copied with this stamp.
    bool deleteIfUnchanged(const QString &devicePath, const DeviceFileStamp &copied);
    // Renames a device file in one step, never over another file.
    bool CeMoveFile(const QString &from, const QString &to);
    // Puts a local file back on the device under its name, never over another file.
    bool copyToDevice(const QString &localPath, const QString &devicePath);
    // Names of the files in the device's root.
    QStringList CeFindAllFiles() const;
    bool deviceHas(const QString &devicePath) const { return device().exists(devicePath); }
    // The device file as it is now; invalid when it is missing.
    DeviceFileStamp stamp(const QString &devicePath) const { return device().stamp(devicePath); }

    // Why a copy into the program folder failed, as the user reads it.
    static QString localCopyFailedReason();
    // The readings file on the device.
    static QString deviceFile();
    // A reading's own local copy of a device file, in the program folder: named after the file
    // and the reading, so that two program instances on one folder never share a copy.
    static QString localCopy(const QString &deviceName, const QString &readingTag);
    static QString archiveFolder();
    // Creates the archive folder when it is missing (one made meanwhile by another program
    // instance will do); throws AppError when it cannot.
    static void makeArchiveFolder();
    // Moves a local copy into the archive folder as "YYYYMMDDhhnnss.txt" (a taken name gets
    // a suffix) and returns its new path. Throws AppError when the folder cannot be made or the
    // copy cannot be moved; the local copy then stays.
    static QString ArchiveCollectorReadings(const QString &localCopy);

private:
    CollectorDevice &device() const;

    CollectorDevice *m_device = nullptr;
    DeviceFileStamp m_copied;
};
