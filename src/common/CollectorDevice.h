#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <stdexcept>

// What a device file was when it was read: its time, size and a digest of its bytes, so
// that a caller deletes it only if nothing was added since the copy.
struct DeviceFileStamp {
    QDateTime modified;
    qint64 size = -1;
    QByteArray digest;

    bool isValid() const { return size >= 0; }
    bool operator==(const DeviceFileStamp &other) const = default;
};

// A failure of a device file copy; its text is the link's own, callers show their message.
class CollectorError : public std::runtime_error {
public:
    enum class Reason { OpenRemote, CreateLocal, ReadData };

    explicit CollectorError(Reason reason);
    Reason reason() const { return m_reason; }
    const QString &text() const { return m_text; }

private:
    Reason m_reason;
    QString m_text;
};

// The link to the handheld collector. Files are named in the device's root ("odczyty.txt";
// a leading "\" or "/" is allowed). File operations need a connection.
class CollectorDevice {
public:
    virtual ~CollectorDevice() = default;

    // Waits up to timeoutMs for the device; false when it does not come (or there is no link).
    virtual bool connect(int timeoutMs) = 0;
    virtual void disconnect() = 0;
    virtual bool isConnected() const = 0;

    virtual bool exists(const QString &name) const = 0;
    // The stamp of the file as it is now; invalid when it is missing.
    virtual DeviceFileStamp stamp(const QString &name) const = 0;
    // Copies the device file to localPath (an existing file is replaced; the copy keeps the
    // file's time) and returns the stamp of what was copied. Throws CollectorError: "Unable to
    // open the remote file", "Unable to create the local file", "Unable to read data".
    virtual DeviceFileStamp copyFrom(const QString &name, const QString &localPath) = 0;
    virtual bool remove(const QString &name) = 0;
    // Removes the file only when its stamp is still the one given (the file is unchanged
    // since it was copied); false otherwise, and the file stays.
    virtual bool removeIfUnchanged(const QString &name, const DeviceFileStamp &copied) = 0;
    // Names of the files in the device's root.
    virtual QStringList files() const = 0;
    // Renames a file of the root in one step, never over another file; false when it cannot.
    virtual bool rename(const QString &from, const QString &to) = 0;
    // Puts a local file on the device under `name` in one step, never over another file, with
    // the local file's time; false when it cannot.
    virtual bool copyTo(const QString &localPath, const QString &name) = 0;
};

// The device's storage as a folder of this computer (the handheld's storage mounted here).
// An empty path means no link: connecting fails at once.
class FolderCollectorDevice : public CollectorDevice {
public:
    explicit FolderCollectorDevice(QString folder);

    const QString &folder() const { return m_folder; }

    bool connect(int timeoutMs) override;
    void disconnect() override;
    bool isConnected() const override { return m_connected; }

    bool exists(const QString &name) const override;
    DeviceFileStamp stamp(const QString &name) const override;
    DeviceFileStamp copyFrom(const QString &name, const QString &localPath) override;
    bool remove(const QString &name) override;
    bool removeIfUnchanged(const QString &name, const DeviceFileStamp &copied) override;
    QStringList files() const override;
    bool rename(const QString &from, const QString &to) override;
    bool copyTo(const QString &localPath, const QString &name) override;

private:
    // Path of a file in the device's root; empty when the name is not a plain file name.
    QString pathOf(const QString &name) const;

    QString m_folder;
    bool m_connected = false;
};
