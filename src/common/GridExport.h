#pragma once

#include "common/XlsxExport.h"

#include <QList>
#include <QString>

class QHeaderView;
class QWidget;

// What the spreadsheet exports of the grids share: the question and the save dialog before the
// export, and the columns as a grid shows them.
namespace GridExport {

// The save dialog's filter of a spreadsheet export.
QString fileFilter();
// Asks whether to export and for the file: the chosen name completed to .xlsx, or empty when the
// user says no, cancels the dialog or keeps an existing file of the completed name.
QString askForFile(QWidget *parent, const QString &caption);
// The columns the grid shows, in the order the header shows them (moved columns where the user
// put them), hidden ones left out; each is the model's column under the model's header text.
QList<XlsxExport::Column> shownColumns(const QHeaderView &header);

} // namespace GridExport
