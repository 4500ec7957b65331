#include "app/MainWindow.h"

void TTMSForm3::initSortStates()
{
    // Grid sort states: built with the shared sort helper.
}
