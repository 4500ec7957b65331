#pragma once

// Icons, buttons and answers of the program's message boxes: the rules name them in the
// refusals they return, the message service shows them.
enum class MsgIcon { None, Information, Warning, Error, Question, Stop };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };

// Answers as the Windows message box gives them.
enum MsgResult { IdOk = 1, IdCancel = 2, IdYes = 6, IdNo = 7 };

