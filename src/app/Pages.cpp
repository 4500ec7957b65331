// Composition of the main window: each subsystem registers its screens with the router,
// and the commands that the main window names call the screen that owns them.
#include "analyses/AnalysesPage.h"
#include "frame/DataModule.h"
#include "app/InformationScreen.h"
#include "app/MainScreen.h"
#include "app/MainWindow.h"
#include "documents/DocumentRibbon.h"
#include "documents/DocumentScreens.h"
#include "documents/LendingScreen.h"
#include "employees/EmployeeListPage.h"
#include "employees/EmployeePickLists.h"
#include "goods/GoodsListPage.h"
#include "stocktaking/StockTakingDialogs.h"
#include "users/GeneralSettingsScreen.h"
#include "users/PasswordChangeDialog.h"
#include "users/UserConfigDialog.h"

// The order matters: the connection settings and sign-in commands are built before the screens
// register, and the print-settings link below reads the document ribbon and the settings screen
// from the router, so it must follow their registrations.
void TTMSForm3::buildPages()
{
    buildConnectionConfiguration();
    buildSignIn();
    registerMainScreens(*this);
    registerInformationScreen(*this);
    registerGoodsScreens(*this);
    registerEmployeeScreens(*this);
    registerDocumentScreens(*this);
    registerLendingScreen(*this);
    registerUserScreens(*this);
    registerAnalysesScreens(*this);
    // The document print reads the printout settings as the settings page holds them.
    DocumentRibbon *documents = m_router->screens.documentRibbon;
    GeneralSettingsScreen *settings = m_router->screens.generalSettings;
    // The first push hands the ribbon the settings the page holds now; the connection below keeps
    // every later change in step, so the print never uses stale values.
    documents->setPrintSettings(settings->printSettings());
    connect(settings, &GeneralSettingsScreen::printSettingsChanged, documents, &DocumentRibbon::setPrintSettings);
}

void TTMSForm3::ShowGoodsList() { m_router->open(smGoodsList); }
void TTMSForm3::OpenDocumentList() { m_router->open(smDocumentList); }
// A thin forward: the document ribbon screen owns this command, and the window only names it.
void TTMSForm3::Image2Click() { m_router->screens.documentRibbon->Image2Click(); }
void TTMSForm3::TowarWybierzClick() { m_router->screens.goodsList->TowarWybierzClick(); }
void TTMSForm3::PracownikWybierzClick() { m_router->screens.employeeList->PracownikWybierzClick(); }
void TTMSForm3::OpenAnalyses() { m_router->open(smAnalyses); }
// Stock-taking opens through a free function that takes the window as its frame.
void TTMSForm3::TowarInwentClick() { openStockTaking(*this); }
void TTMSForm3::PracownikAnalizyClick() { m_router->screens.employeeList->PracownikAnalizyClick(); }
void TTMSForm3::TowarAnalizaClick() { m_router->screens.goodsList->TowarAnalizaClick(); }
// Both back buttons share one status-bar hint.
void TTMSForm3::Image1MouseMove() { showBackHint(); }
void TTMSForm3::Image2MouseMove() { showBackHint(); }
// The four lists are refilled over the connection of dm->ADQuery8.
void TTMSForm3::FillEmployeeCombos() { EmployeePickLists::fillAll(dm->ADQuery8.connection()); }
void TTMSForm3::btnUserConfigClick() { openUserConfiguration(*this); }
void TTMSForm3::btnZmienHasloClick() { changeOwnPassword(*this); }
void TTMSForm3::AdvGlowButton3Click(QObject *sender) { m_router->screens.generalSettings->AdvGlowButton3Click(sender); }
void TTMSForm3::AdvGlowButton6Click() { m_router->screens.generalSettings->AdvGlowButton6Click(); }
