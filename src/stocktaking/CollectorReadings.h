#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One usable line of the collector's readings file.
struct CollectorReading {
    int line = 0;         // line number in the file, from 1
    QString ean;          // trimmed, 1 to 50 characters, no control characters
    qint64 quantity = 1;  // 1 to 2147483647
};

struct RejectedLine {
    int line = 0;
    QString text;
};

// The readings file of the handheld collector: bytes to readings and rejected lines.
class CollectorReadings {
public:
    enum class Format {
        Whole, // the whole line is an EAN (or a code); one piece each
        Goods  // an EAN, or an EAN, a dot and a quantity
    };
    static constexpr int MaxEanLength = 50;

    QList<CollectorReading> readings;
    QList<RejectedLine> rejected;

    // Never throws; blank lines are skipped, every other line is a reading or rejected.
    static CollectorReadings parse(const QByteArray &bytes, Format format);
    // Text of the file: a UTF-8 or UTF-16 byte-order mark says so, else Windows-1250.
    static QString decode(const QByteArray &bytes);
    // Lines ended by CR LF, a lone CR or a lone LF.
    static QStringList splitLines(const QString &text);
    // The number of lines splitLines(decode(bytes)) gives, without making their texts.
    static int lineCount(const QByteArray &bytes);
    // Length of the bytes up to the end of their last line end (in the file's encoding): a last
    // line without its line end may yet be written on.
    static qsizetype wholeLinesLength(const QByteArray &bytes);
    // The index-th field (from 0) of s, fields separated by every delimiter; empty when fewer.
    static QString GetDelimitedField(const QString &s, QChar delimiter, int index);
    // The message naming the rejected lines (the first 20 numbers and the count); empty when none.
    QString rejectedMessage() const;
};
