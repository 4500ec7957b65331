#pragma once

class TTMSForm3;

// Connects the sign-in panel, the ribbon's sign-in tool bar and the password edit.
void buildSignIn(TTMSForm3 &window);
