// Composition of the main window: each part of the program adds its pages,
// tool bars and handlers to the frame.
#include "app/MainWindow.h"
#include "app/SignIn.h"
#include "employees/EmployeeListPage.h"
#include "documents/DocumentListPage.h"

void TTMSForm3::buildPages()
{
    buildConnectionConfiguration();
    buildSignIn(*this);
    installEmployeeListPage(*this);
    installDocumentListPage(this);
}
