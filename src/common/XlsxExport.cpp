#include "common/XlsxExport.h"

#include "common/AppError.h"
#include "common/FailureText.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <xlsxwriter.h>

namespace XlsxExport {

namespace {

QString failure(const QString &path, const QString &reason)
{
    return QStringLiteral("Nie można zapisać pliku %1.\n%2").arg(QDir::toNativeSeparators(path), explainedFailure(reason));
}

QDateTime dateTimeOf(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    QString text = v.toString().trimmed();
    if (text.size() > 10 && text.at(10) == QLatin1Char(' '))
        text[10] = QLatin1Char('T');
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(text.left(10), Qt::ISODate), QTime(0, 0));
    return dt;
}


bool isDate(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime;
}

class Workbook {
public:
    Workbook(const QString &path)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        m_path = QFile::encodeName(path);
        m_book = workbook_new_opt(m_path.constData(), &options);
    }
    ~Workbook()
    {
        if (m_book)
            workbook_close(m_book);
    }
    lxw_workbook *book() const { return m_book; }
    lxw_error close()
    {
        lxw_workbook *b = m_book;
        m_book = nullptr;
        return workbook_close(b);
    }

private:
    QByteArray m_path;
    lxw_workbook *m_book = nullptr;
};

void check(lxw_error error, const QString &path)
{
    if (error != LXW_NO_ERROR)
        throw AppError(failure(path, QString::fromUtf8(lxw_strerror(error))));
}

class ModelRows : public Rows {
public:
    explicit ModelRows(const QAbstractItemModel &model) : m_model(model), m_count(model.rowCount()) {}
    bool next() override { return ++m_row < m_count; }
    QVariant value(int section) const override { return m_model.data(m_model.index(m_row, section), Qt::EditRole); }
    qint64 total(qint64) override { return m_count; }

private:
    const QAbstractItemModel &m_model;
    int m_count;
    int m_row = -1;
};

QString tooManyRows(const QString &path, qint64 rows)
{
    return failure(path, QStringLiteral("Arkusz mieści najwyżej %1 wierszy danych, a wynik ma ich %2.").arg(MaxRows).arg(rows));
}

void writeRows(const QString &temp, const QString &target, Rows &source, const QList<Column> &columns)
{
    Workbook workbook(temp);
    if (!workbook.book())
        throw AppError(failure(target, QStringLiteral("Nie można utworzyć pliku.")));
    lxw_worksheet *sheet = workbook_add_worksheet(workbook.book(), nullptr);
    lxw_format *bold = workbook_add_format(workbook.book());
    format_set_bold(bold);
    lxw_format *decimal = workbook_add_format(workbook.book());
    format_set_num_format(decimal, "0.00");
    lxw_format *date = workbook_add_format(workbook.book());
    // The short date of the screens: a date cell stays a date the spreadsheet can reckon with.
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_format *dateTime = workbook_add_format(workbook.book());
    format_set_num_format(dateTime, "dd.mm.yyyy hh:mm");

    for (int c = 0; c < columns.size(); ++c) {
        const double width = std::clamp<double>(columns.at(c).header.size() + 2, 10, 60);
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), width, nullptr);
        check(worksheet_write_string(sheet, 0, lxw_col_t(c), columns.at(c).header.toUtf8().constData(), bold), target);
    }
    for (qint64 r = 0; source.next(); ++r) {
        if (r >= MaxRows)
            throw AppError(tooManyRows(target, source.total(r + 1)));
        const auto row = lxw_row_t(r + 1);
        for (int c = 0; c < columns.size(); ++c) {
            const Column &column = columns.at(c);
            const QVariant v = source.value(column.section);
            if (v.isNull() || !v.isValid())
                continue;
            const auto col = lxw_col_t(c);
            lxw_error error = LXW_NO_ERROR;
            if ((column.kind == CellKind::Date || (column.kind == CellKind::Auto && isDate(v)))) {
                const QDateTime dt = dateTimeOf(v);
                if (dt.isValid()) {
                    lxw_datetime cell{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                                      dt.time().minute(), dt.time().second() + dt.time().msec() / 1000.0};
                    error = worksheet_write_datetime(sheet, row, col, &cell, dt.time() == QTime(0, 0) ? date : dateTime);
                } else {
                    error = worksheet_write_string(sheet, row, col, v.toString().toUtf8().constData(), nullptr);
                }
            } else if (column.kind != CellKind::Text && isNumber(v)) {
                error = worksheet_write_number(sheet, row, col, v.toDouble(),
                                               column.kind == CellKind::Decimal ? decimal : nullptr);
            } else {
                error = worksheet_write_string(sheet, row, col, v.toString().toUtf8().constData(), nullptr);
            }
            check(error, target);
        }
    }
    check(workbook.close(), target);
}

} // namespace

bool isNumber(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QList<Column> columnsOf(const QAbstractItemModel &model)
{
    QList<Column> columns;
    for (int c = 0; c < model.columnCount(); ++c)
        columns.push_back({c, model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), CellKind::Auto});
    return columns;
}

QString withXlsxSuffix(const QString &path)
{
    if (path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return path;
    if (path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return path + QLatin1Char('x');
    return path + QStringLiteral(".xlsx");
}

namespace {

// Writes beside the target and renames over it: a failure keeps the old file.
void writeFile(const QString &path, Rows &source, const QList<Column> &columns)
{
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        throw AppError(failure(path, QStringLiteral("Folder nie istnieje.")));
    const QString temp = target.absoluteDir().filePath(
        QStringLiteral(".%1.%2.tmp").arg(target.fileName()).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    try {
        writeRows(temp, path, source, columns);
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    // rename() replaces the old file in one step.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temp);
        throw AppError(failure(path, reason));
    }
}

} // namespace

void write(const QString &path, const QAbstractItemModel &model, const QList<Column> &columns)
{
    if (model.rowCount() > MaxRows)
        throw AppError(tooManyRows(path, model.rowCount()));
    ModelRows rows(model);
    writeFile(path, rows, columns);
}

void write(const QString &path, Rows &rows, const QList<Column> &columns) { writeFile(path, rows, columns); }

} // namespace XlsxExport
