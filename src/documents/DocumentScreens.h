#pragma once

class Frame;

// Registers the screens of the documents page: the list, the new-document sheet and the
// stored-document sheet, with the page's shared ribbon.
void registerDocumentScreens(Frame &window);
