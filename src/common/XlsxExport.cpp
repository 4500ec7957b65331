#include "common/XlsxExport.h"

#include "common/AppError.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace XlsxExport {

QString withXlsxSuffix(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        return fileName;
    if (suffix.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        return fileName + QLatin1Char('x');
    return fileName + QStringLiteral(".xlsx");
}

namespace {

[[noreturn]] void fail(const QString &fileName, lxw_error error)
{
    QFile::remove(fileName);
    throw AppError(QString::fromUtf8(lxw_strerror(error)));
}

} // namespace

void write(const QString &fileName, const QString &sheetName, const QList<Column> &columns, int rowCount,
           const std::function<QVariant(int row, int column)> &value)
{
    // The library's row files go to a folder of their own, removed afterwards.
    QTemporaryDir scratch;
    const QByteArray tmpdir = QDir::toNativeSeparators(scratch.path()).toLocal8Bit();
    const QByteArray path = QFile::encodeName(fileName);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = scratch.isValid() ? const_cast<char *>(tmpdir.constData()) : nullptr;
    lxw_workbook *book = workbook_new_opt(path.constData(), &options);
    if (!book)
        fail(fileName, LXW_ERROR_MEMORY_MALLOC_FAILED);
    const QByteArray name = sheetName.toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(book, name.constData());
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format *money = workbook_add_format(book);
    format_set_num_format(money, "0.00");
    lxw_error error = LXW_NO_ERROR;
    auto keep = [&](lxw_error e) {
        if (error == LXW_NO_ERROR)
            error = e;
    };
    for (int c = 0; c < columns.size(); ++c)
        keep(worksheet_write_string(sheet, 0, lxw_col_t(c), columns.at(c).header.toUtf8().constData(), bold));
    for (int r = 0; r < rowCount && error == LXW_NO_ERROR; ++r) {
        const lxw_row_t row = lxw_row_t(r + 1);
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant v = value(r, c);
            if (v.isNull())
                continue;
            const lxw_col_t col = lxw_col_t(c);
            bool numeric = false;
            const double number = v.toDouble(&numeric);
            const bool isNumberType = v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QByteArray;
            switch (columns.at(c).kind) {
            case CellKind::Money:
                if (numeric) {
                    keep(worksheet_write_number(sheet, row, col, number, money));
                    continue;
                }
                break;
            case CellKind::Number:
                if (numeric && isNumberType) {
                    keep(worksheet_write_number(sheet, row, col, number, nullptr));
                    continue;
                }
                break;
            case CellKind::Text: break;
            }
            QString text;
            if (v.typeId() == QMetaType::QDateTime)
                text = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            else if (v.typeId() == QMetaType::QDate)
                text = v.toDate().toString(Qt::ISODate);
            else
                text = v.toString();
            keep(worksheet_write_string(sheet, row, col, text.toUtf8().constData(), nullptr));
        }
    }
    const lxw_error closed = workbook_close(book);
    keep(closed);
    if (error != LXW_NO_ERROR)
        fail(fileName, error);
}

} // namespace XlsxExport
