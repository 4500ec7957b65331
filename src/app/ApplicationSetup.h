#pragma once

// Application-wide settings made before any window is created: names, the Polish locale and
// Qt's own texts in Polish. The program and the tests' application both start with it.
void setUpApplication();
