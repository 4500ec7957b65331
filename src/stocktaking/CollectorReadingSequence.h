#pragma once

#include "stocktaking/CollectorLink.h"
#include "stocktaking/CollectorReadings.h"
#include "stocktaking/CollectorStaging.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace db {
class Connection;
}

// The reading of the collector shared by its imports, so that each scan counts exactly once
// whatever the device does meanwhile and wherever the program stops:
// 1. the device's readings file is taken by renaming it on the device (a scan written
//    afterwards starts a new device file); a file taken by an earlier reading that did not
//    end is taken again with it;
// 2. every taken file is copied and read; lines that its record shows counted are left out,
//    and a file counted whole is only archived;
// 3. the reader commits its readings and, in the same transaction, the record of what of each
//    taken file it counted (recordCounted);
// 4. each file counted whole is archived and removed from the device unless it changed since
//    it was read (then its new lines count at the next reading).
class CollectorReadingSequence {
public:
    // Steps 1 and 2 on the device given; false when the reading stopped (message shown, link ended).
    bool read(CollectorDevice &device, const db::Connection &db, CollectorReadings::Format format);
    // The readings of every taken file, in the order the files were taken.
    const CollectorReadings &readings() const { return m_readings; }
    bool isOpen() const { return m_open; }

    // Step 3, inside the caller's transaction: records as counted the lines of the taken files
    // up to the first `handled` readings (every line when -1). False, with nothing written,
    // when another reading recorded one of the files meanwhile: nothing of this one may land.
    bool recordCounted(const db::Connection &db, int handled = -1);
    // After the caller's transaction landed: what recordCounted wrote is now what counts.
    void committed();
    // Step 4, then the link is ended. Throws AppError when a file cannot be archived: it stays
    // on the device, recorded, and the next reading archives it.
    void finish();
    // Ends the connection; the taken files stay on the device for the next reading.
    void close();

    // Creates the archive folder when missing; throws AppError when it cannot, before a reader
    // commits anything.
    static void prepareArchive() { CollectorLink::makeArchiveFolder(); }

    inline static const QString countedElsewhereText =
        QStringLiteral("Te odczyty z kolektora zostały w międzyczasie pobrane w innym oknie programu. Nic nie dodano.");

private:
    struct TakenFile {
        QString name;                          // on the device
        QByteArray bytes;                      // as read
        QString digest;                        // SHA-256 of bytes, hex
        DeviceFileStamp stamp;                 // what was copied
        int lineCount = 0;                     // lines of bytes, blank ones too
        std::optional<TakenFileRecord> record; // as the database holds it
        int counted = 0;                       // lines counted by earlier readings
        qsizetype firstReading = 0, endReading = 0;

        bool countedWhole() const { return record && counted >= lineCount; }
    };

    // Takes the device's readings file; false with a message when it is there but cannot be taken.
    bool takeDeviceFile();
    void loadRecord(const db::Connection &db, TakenFile &file) const;
    // Writes the bytes as the local copy and moves that into the archive.
    static void archive(const TakenFile &file);

    CollectorLink m_link;
    QList<TakenFile> m_files;
    // Records written by recordCounted and not yet known to have landed.
    QList<std::pair<qsizetype, TakenFileRecord>> m_pending;
    CollectorReadings m_readings;
    bool m_open = false;
};
