#include "app/ApplicationSetup.h"

#include "common/MessageService.h"
#include "common/SingleLineEdits.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
// Qt's own texts (standard buttons, file and print dialogs, edit menus) in Polish; without
// Debian's translations installed they stay English.
void loadQtTranslations()
{
    static QTranslator *qtTexts = nullptr;
    if (qtTexts)
        return;
    auto *translator = new QTranslator(qApp);
    if (translator->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        qtTexts = translator;
    } else {
        delete translator;
    }
}
} // namespace

void setUpApplication()
{
    // The name only: a display name would be appended to every window title by the platform.
    QApplication::setApplicationName(applicationTitle());
    QApplication::setOrganizationName(QStringLiteral("TLV"));
    // Dates and numbers as a Polish user writes them, whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    loadQtTranslations();
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance()))
        keepLineEditsOnOneLine(*application);
}
