#pragma once
// A date field with an allowed range, as the dialogs use it: assigning a date outside MinDate and
// MaxDate raises error 35773 and keeps the date it had (a plain date edit would clamp silently).

#include <QDateEdit>

class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

    QDate Value() const { return date(); }
    void SetValue(const QDate& value);
    QDate MinDate() const { return minimumDate(); }
    QDate MaxDate() const { return maximumDate(); }
    void SetMinDate(const QDate& d) { setMinimumDate(d); }
    void SetMaxDate(const QDate& d) { setMaximumDate(d); }
    // Sets both ends of the range at once (avoids a momentary min > max).
    void SetRange(const QDate& min, const QDate& max) { setDateRange(min, max); }
};
