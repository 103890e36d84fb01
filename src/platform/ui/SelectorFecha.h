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
// A whole date typed over the whole text, or begun in a later section than the first, is read as
// a whole date from the first section: the picker shows that date, or refuses an impossible one
// with a message and keeps the date it had. Tab and Shift+Tab leave the picker at once instead of
// stepping through its sections: the picker is one stop of the Tab order.
void PrepararSelectorFecha(QDateEdit* selector);

} // namespace ubrenova::ui
