#include "CollectorReadingSequence.h"

#include "common/MessageService.h"

#include <QFile>

bool CollectorReadingSequence::read(CollectorReadings::Format format)
{
    m_readings = {};
    close();
    bool connected = false;
    try {
        connected = m_link.ConnectCollector(3000);
    } catch (const std::exception &) {
        connected = false;
    }
    if (!connected) {
        messageBox(QStringLiteral("Nie podłączono kolektora"), QStringLiteral("ERROR"), MsgButtons::Ok, MsgIcon::Error);
        m_link.CeRapiUninit();
        return false;
    }
    m_open = true;
    try {
        m_link.CopyFileFromDevice(CollectorLink::localCopy(), CollectorLink::deviceFile());
    } catch (const ERAPI2Exception &e) {
        const bool missing = !m_link.deviceHas(CollectorLink::deviceFile());
        close();
        showMessage(missing ? QStringLiteral("Na Kolektorze nie ma nowych danych")
                            : QStringLiteral("Błąd kopiowania pliku z kolektora: ") + e.text());
        return false;
    }
    QFile local(CollectorLink::localCopy());
    if (!local.open(QIODevice::ReadOnly)) {
        close();
        showMessage(QStringLiteral("Błąd kopiowania pliku z kolektora: ") + local.errorString());
        return false;
    }
    m_readings = CollectorReadings::parse(local.readAll(), format);
    // Skipped lines are named also when no line was usable: the file then stays on the device.
    if (!m_readings.rejected.isEmpty())
        showMessage(m_readings.rejectedMessage());
    if (m_readings.readings.isEmpty()) {
        close();
        showMessage(QStringLiteral("Nie ma żadnych danych do odczytu"));
        return false;
    }
    return true;
}

QString CollectorReadingSequence::archive() { return CollectorLink::ArchiveCollectorReadings(); }

bool CollectorReadingSequence::removeDeviceFile()
{
    if (m_link.CeDeleteFile(CollectorLink::deviceFile()))
        return true;
    showMessage(QStringLiteral("Plik odczytów zmienił się na kolektorze po odczycie i pozostaje na nim"));
    return false;
}

void CollectorReadingSequence::close()
{
    if (m_open)
        m_link.CeRapiUninit();
    m_open = false;
}
