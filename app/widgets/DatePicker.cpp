#include "DatePicker.h"

#include "VbError.h"

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
}

void DatePicker::SetValue(const QDate& value) {
    if (!value.isValid() || value < minimumDate() || value > maximumDate()) throw VbError(ErrNum::DateOutOfRange);
    setDate(value);
}
