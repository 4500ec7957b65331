// Composition of the main window: each part of the program adds its pages,
// tool bars and handlers to the frame.
#include "app/MainWindow.h"
#include "app/SignIn.h"
#include "documents/DocumentListPage.h"
#include "documents/NewDocumentSheet.h"
#include "employees/EmployeeListPage.h"
#include "goods/GoodsListPage.h"

void TTMSForm3::buildPages()
{
    buildConnectionConfiguration();
    buildSignIn(*this);
    installGoodsListPage(this);
    installDocumentListPage(this);
    installEmployeeListPage(*this);
    installNewDocumentSheet(*this);
}
