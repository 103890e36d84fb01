#pragma once

class QDateEdit;

namespace ubrenova::ui {

// Makes a date picker take a date typed from the keyboard, such as "13/12/2026" or "13122026".
// Left as it comes, a picker shows the short regional face ("d/M/yy": sections of varying width
// and a two-digit year) and a click leaves the cursor inside a section without selecting it, so
// the digits typed next do not fit and are dropped. Here the face has two-digit day and month and
// a four-digit year in the regional order and with the regional separator; a click selects the
// section under the cursor, a digit typed with the cursor at a section selects that section, and
// the separator typed after a section that was just completed is not taken as a jump to the next.
void PrepararSelectorFecha(QDateEdit* selector);

} // namespace ubrenova::ui
