/*
 * Matches a reported failure against a fixed table of causes, each pairing the phrases an engine,
 * library or the system may use with one Polish sentence, and puts the sentence of the first
 * matching cause before the text. The table is built once, on first use, and checked in its listed
 * order, so when a text carries phrases of several causes the earliest cause wins.
 */
#include "common/FailureText.h"

#include <QList>
#include <QStringList>

namespace {

struct Cause {
    QStringList engineTexts; // as the engine or library words it, in any letter case
    QString sentence;
};

const QList<Cause> &causes()
{
    static const QList<Cause> list{
        // The system's words come in the system's language: glibc's Polish one too.
        {{QStringLiteral("database or disk is full"), QStringLiteral("No space left on device"),
          QStringLiteral("Brak wolnego miejsca na urządzeniu"), QStringLiteral("Could not allocate space")},
         QStringLiteral("Brak miejsca na dysku. Zwolnij miejsce na dysku i spróbuj ponownie.")},
        {{QStringLiteral("disk I/O error"), QStringLiteral("attempt to write a readonly database"),
          QStringLiteral("unable to open database file")},
         QStringLiteral("Nie można zapisać pliku bazy danych. Sprawdź, czy folder bazy danych jest dostępny "
                        "i czy wolno w nim zapisywać.")},
        {{QStringLiteral("Error creating output xlsx file"), QStringLiteral("Permission denied"),
          QStringLiteral("Read-only file system")},
         QStringLiteral("Nie można utworzyć pliku w tym folderze. Wybierz folder, w którym wolno zapisywać.")},
    };
    return list;
}

} // namespace

QString explainedFailure(const QString &text)
{
    for (const Cause &cause : causes()) {
        // A text that already has this cause's sentence comes back as it is, so a failure
        // explained once and shown again gets no second copy; this is checked before the cause's
        // own phrases.
        if (text.contains(cause.sentence))
            return text;
        for (const QString &engineText : cause.engineTexts)
            if (text.contains(engineText, Qt::CaseInsensitive))
                return cause.sentence + QLatin1Char('\n') + text;
    }
    return text;
}
