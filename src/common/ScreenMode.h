#pragma once

// Code of the screen that the main window shows.
enum ScreenMode : int {
    smMainWindow = 0,
    smGoodsList = 36,
    smGoodsHistory = 37,
    smDocumentList = 100,
    smNewDocument = 101,
    smPickGoodsForNewDocument = 102,
    smPickEmployee = 103,
    smDocumentView = 105,
    smEmployeeList = 200,
    smAnalyses = 400,
    smGeneralSettings = 500,
    smPrintSettings = 501,
};

// Access levels of user accounts (user_dostep).
enum AccessLevelCode : int {
    alArchived = 0,
    alAdministrator = 1,
    alUser = 2,
    alSimplifiedLending = 3,
};
