/*
 * Holds the steps the grid exports share before writing: a yes/no question, the save dialog
 * through the file dialog service, the name completed to .xlsx with its own overwrite check, and
 * the columns the header shows.
 */
#include "common/GridExport.h"

#include "common/FileDialogs.h"
#include "common/MessageService.h"

#include <QAbstractItemModel>
#include <QHeaderView>

namespace GridExport {

QString fileFilter() { return QStringLiteral("Pliki MS EXCEL (*.xls *.xlsx)"); }

QString askForFile(QWidget *parent, const QString &caption)
{
    if (messageBox(QStringLiteral("Czy na pewno chcesz uruchomić zapis danych do pliku MS EXCEL (*.xls) ?\n"
                                  "Proces zapisu może potrwać kilka minut !"),
                   QStringLiteral("Zapis danych"), MsgButtons::YesNo, MsgIcon::Question) != IdYes)
        return {};
    const QString chosen = fileDialogs().getSaveFileName(parent, caption, QString(), fileFilter());
    // An empty name from the dialog is a cancel; the empty result tells the caller to write
    // nothing.
    if (chosen.isEmpty())
        return {};
    const QString target = XlsxExport::withXlsxSuffix(chosen);
    // The completed name may be another existing file the dialog never confirmed, so it is
    // confirmed here before being returned.
    return mayReplaceCompletedName(chosen, target) ? target : QString();
}

QList<XlsxExport::Column> shownColumns(const QHeaderView &header)
{
    const QAbstractItemModel *model = header.model();
    QList<XlsxExport::Column> columns;
    // Walks visual positions and maps each to its logical column, so a moved column is exported
    // where the user sees it: with column 2 dragged to the front, visual 0 gives logical 2.
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        if (!header.isSectionHidden(logical))
            columns.push_back({logical, model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString(),
                               XlsxExport::CellKind::Auto});
    }
    return columns;
}

} // namespace GridExport
