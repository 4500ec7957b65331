#pragma once

// Application-wide settings made before any window is created: names and the Polish locale.
void setUpApplication();
