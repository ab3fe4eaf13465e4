#pragma once
// A date field with an allowed range, as the dialogs use it: assigning a date outside MinDate and
// MaxDate raises error 35773 and keeps the date it had (a plain date edit would clamp silently).
//
// The user types a date the Spanish way, as in a text box: the first digit typed (after a click,
// Tab or a date set by the program) starts a new date, and the text is read when the field is
// left or Enter is pressed: "3/2/2026", "03/02/2026", "03-02-2026", "03.02.2026", "03022026",
// "030226" and "3/2" are all 3 February 2026, what is left out taken from the date shown ("3" is
// the 3rd of the month shown); a year typed is the date's own ("030225" is 3 February 2025, two
// digits a year from 1930 to 2029). A text that is no date, or a date outside the range, is refused
// with a message and the focus stays in the field. Tab and Shift+Tab enter the field with the day
// chosen and leave it as they leave a text box (a date is one stop of the tab order); Left and
// Right choose the day, the month or the year, Up and Down (and no other key) change the part
// chosen, digits typed over the month or the year replace that part and keep the others, Delete
// erases the part chosen, and Alt+Down, Alt+Up and F4 open the calendar, as they open a list.
//
// How it works: three flags over the date edit's own sections. While the user types
// (m_escribiendo) the line edit's signals are blocked and validate() lets digits and separators
// through as plain text, so the date edit neither reads nor reorders it; m_nuevo says whether the
// next digit starts a new date; m_avisando holds off the reading while its refusal is on screen.
//
// | state    | flags                      | entered by                            | keys                                        |
// |----------|----------------------------|---------------------------------------|---------------------------------------------|
// | shown    | !escribiendo, nuevo        | a date set (program, calendar, Up or  | a digit over the day or over no part: new   |
// |          |                            | Down), a date read; Tab, Shift+Tab or | date (typing, all selected); over the month |
// |          |                            | a click into the field (the day       | or the year: that part only (typing);       |
// |          |                            | chosen on Tab and Shift+Tab)          | Backspace, Delete: edit the text (typing);  |
// |          |                            |                                       | Left, Right: the part; Up, Down: step it;   |
// |          |                            |                                       | Alt+Up, Alt+Down, F4: the calendar; Enter:  |
// |          |                            |                                       | the dialog's button; Tab leaves             |
// | typing   | escribiendo, !nuevo        | the first digit, separator or erase   | digits and separators only; Enter, Tab, a   |
// |          |                            |                                       | click away, Confirmar(): read it (shown, or |
// |          |                            |                                       | telling); Up, Down, Alt+Up, Alt+Down, F4:   |
// |          |                            |                                       | read first, then step or open the calendar  |
// | telling  | escribiendo, avisando      | a text read that is no date of range  | the message box; then typing again, the     |
// |          |                            |                                       | text kept and selected, the focus here      |
//
// The calendar and another window may take the focus while typing: the text stays unread until
// the field is really left (PopupFocusReason and ActiveWindowFocusReason read nothing).

#include <QDateEdit>

#include <optional>

class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);
    ~DatePicker() override;

    // The date shown; while the user is typing, the date typed once it reads as one in the range.
    QDate Value() const;
    void SetValue(const QDate& value);
    QDate MinDate() const { return minimumDate(); }
    QDate MaxDate() const { return maximumDate(); }
    void SetMinDate(const QDate& d) { setMinimumDate(d); }
    void SetMaxDate(const QDate& d) { setMaximumDate(d); }
    // Sets both ends of the range at once (avoids a momentary min > max).
    void SetRange(const QDate& min, const QDate& max) { setDateRange(min, max); }

    // The date a typed text stands for, day first; what it leaves out comes from `mostrada`.
    static std::optional<QDate> Leer(const QString& texto, const QDate& mostrada);

    // Reads what the user typed and not yet left; false (the user told, the focus back here) when
    // it is no date of the range. True when nothing was being typed. A command that uses the date
    // without the field being left first (an access key, a button that takes no focus) calls
    // this first, so that it never works with a date other than the one on screen.
    bool Confirmar();
    // The same for every date field of `ventana`; false at the first one refused.
    static bool ConfirmarEn(const QWidget* ventana);

    // Opens the calendar under the field, as Alt+Down, Alt+Up and F4 do; true while it is open.
    void AbrirCalendario();
    bool CalendarioAbierto() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    QValidator::State validate(QString& input, int& pos) const override;
    bool focusNextPrevChild(bool next) override;

private:
    QString Aviso(const QString& texto) const;
    // Typing on or off. While the user types, the text is only a text: the date edit's sections
    // neither read it nor move the cursor through it.
    void Escribir(bool escribiendo);
    // Chooses the part (day, month, year) `paso` places after the current one.
    void Parte(int paso);
    // Chooses the day, shown selected.
    void ElegirDia();
    // True while the month or the year is chosen (shown selected) and nothing is being typed.
    bool MesOAnioElegido() const;

    bool m_escribiendo = false;  // the text is the user's, not yet read
    bool m_nuevo = true;         // the next digit typed starts a new date
    bool m_avisando = false;
};
