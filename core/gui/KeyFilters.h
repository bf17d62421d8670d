#pragma once

class QObject;
class QValidator;
class QWidget;

// Input filters for line edits: setValidator(DigitsOnly(edit)). A character the filter does
// not allow is refused, whether typed or pasted; Enter and Backspace are keys, not text, and
// keep working.

// 0-9: amounts, numbers, serials.
QValidator *DigitsOnly(QObject *parent);
// Everything except ' * & ; : " / , : names and free text.
QValidator *SafeTextKey(QObject *parent);
// 0-9 and capital A (absent): marks.
QValidator *MarksKey(QObject *parent);
// A-Z, a-z and space: student names.
QValidator *LettersOnly(QObject *parent);
// 0-9 and - . / : dates typed by hand.
QValidator *DateKey(QObject *parent);

// Enter in field moves the focus to the next field in the window's tab order (skipping
// disabled and hidden ones) instead of reaching the field.
void EnterToTab(QWidget *field);
