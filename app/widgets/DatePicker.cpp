#include "DatePicker.h"

#include "Prompter.h"
#include "Regional.h"
#include "VbError.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    // The calendar speaks Spanish (month and day names, weeks from Monday) whatever the
    // system's language; the field itself shows digits only.
    setLocale(QLocale(QLocale::Spanish, QLocale::Spain));
    setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
    // Typing never changes the date by itself: a date set by the program or chosen in the
    // calendar replaces what was being typed.
    connect(this, &QDateTimeEdit::dateChanged, this, [this] {
        Escribir(false);
        m_nuevo = true;
    });
}

DatePicker::~DatePicker() { Escribir(false); }

void DatePicker::Escribir(bool escribiendo) {
    if (m_escribiendo == escribiendo) return;
    m_escribiendo = escribiendo;
    lineEdit()->blockSignals(escribiendo);
}

std::optional<QDate> DatePicker::Leer(const QString& texto, const QDate& mostrada) {
    const QString t = texto.trimmed();
    static const QRegularExpression soloCifras(QStringLiteral("^\\d+$"));
    static const QRegularExpression diaMes(QStringLiteral("^\\d{1,2}[/.-]\\d{1,2}$"));
    const QString mes = QString::number(mostrada.month()), anio = QString::number(mostrada.year());
    QString completo = t;
    if (soloCifras.match(t).hasMatch()) {
        // d or dd, ddMM, ddMMyy or ddMMyyyy.
        if (t.size() <= 2) completo = t + QLatin1Char('/') + mes + QLatin1Char('/') + anio;
        else if (t.size() == 4 || t.size() == 6 || t.size() == 8)
            completo = t.left(2) + QLatin1Char('/') + t.mid(2, 2) + QLatin1Char('/') + (t.size() > 4 ? t.mid(4) : anio);
        else return std::nullopt;
    } else if (diaMes.match(t).hasMatch()) {
        completo = t + QLatin1Char('/') + anio;
    }
    return Regional::parseDate(completo);
}

QDate DatePicker::Value() const {
    if (m_escribiendo) {
        const auto leida = Leer(text(), date());
        if (leida && *leida >= minimumDate() && *leida <= maximumDate()) return *leida;
    }
    return date();
}

void DatePicker::SetValue(const QDate& value) {
    if (!value.isValid() || value < minimumDate() || value > maximumDate()) throw VbError(ErrNum::DateOutOfRange);
    Escribir(false);
    m_nuevo = true;
    setDate(value);
}

QValidator::State DatePicker::validate(QString& input, int& pos) const {
    if (!m_escribiendo) return QDateEdit::validate(input, pos);
    // While typing, only digits and the separators of a date; the text is read when the field is left.
    static const QRegularExpression admitido(QStringLiteral("^[0-9/.\\- ]*$"));
    return admitido.match(input).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
}

bool DatePicker::focusNextPrevChild(bool next) {
    // A date is one stop of a dialog's tab order: Tab leaves the field whole, never steps through
    // day, month and year (Left and Right do that).
    return QWidget::focusNextPrevChild(next);
}

bool DatePicker::MesOAnioElegido() const {
    const Section parte = currentSection();
    if (parte != MonthSection && parte != YearSection) return false;
    return lineEdit()->hasSelectedText() && lineEdit()->selectedText() == sectionText(parte);
}

void DatePicker::ElegirDia() {
    setCurrentSectionIndex(0);
    setSelectedSection(currentSection());
}

void DatePicker::AbrirCalendario() {
    if (!calendarPopup() || isReadOnly() || !isEnabled()) return;
    // The date edit opens its calendar only from a press on its arrow: the press is made there.
    QStyleOptionComboBox opcion;
    opcion.initFrom(this);
    opcion.editable = true;
    opcion.frame = hasFrame();
    opcion.subControls = QStyle::SC_All;
    const QPoint flecha = style()->subControlRect(QStyle::CC_ComboBox, &opcion, QStyle::SC_ComboBoxArrow, this).center();
    QMouseEvent pulsar(QEvent::MouseButtonPress, flecha, mapToGlobal(flecha), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    mousePressEvent(&pulsar);
}

void DatePicker::mousePressEvent(QMouseEvent* event) {
    // The calendar is made when it is first opened, with the language of the field but the
    // first day of the system's (Sunday under an English one): a Spanish week starts on Monday.
    if (calendarPopup() && isEnabled() && !isReadOnly()) calendarWidget()->setFirstDayOfWeek(Qt::Monday);
    QDateEdit::mousePressEvent(event);
}

bool DatePicker::CalendarioAbierto() const {
    const QCalendarWidget* calendario = calendarWidget();
    return calendario && calendario->isVisible();
}

void DatePicker::Parte(int paso) {
    const int parte = std::clamp(currentSectionIndex() + paso, 0, sectionCount() - 1);
    setCurrentSectionIndex(parte);
    setSelectedSection(currentSection());
}

QString DatePicker::Aviso(const QString& texto) const {
    if (!Leer(texto, date()))
        return QStringLiteral("La fecha \"") + texto.trimmed() +
               QStringLiteral("\" no es válida. Escríbala como día, mes y año, por ejemplo 03/02/2026.");
    return QStringLiteral("La fecha tiene que estar entre el ") + Regional::formatDate(minimumDate()) + QStringLiteral(" y el ") +
           Regional::formatDate(maximumDate()) + QLatin1Char('.');
}

bool DatePicker::ConfirmarEn(const QWidget* ventana) {
    for (DatePicker* fecha : ventana->findChildren<DatePicker*>())
        if (!fecha->Confirmar()) return false;
    return true;
}

bool DatePicker::Confirmar() {
    if (!m_escribiendo) return true;
    const QString texto = text();
    const auto leida = Leer(texto, date());
    if (leida && *leida >= minimumDate() && *leida <= maximumDate()) {
        SetValue(*leida);
        return true;
    }
    m_avisando = true;
    Prompter::instance().MsgBox(Aviso(texto), Vb::OKOnly | Vb::Exclamation);
    m_avisando = false;
    if (!hasFocus()) setFocus(Qt::OtherFocusReason);
    lineEdit()->setText(texto);
    lineEdit()->selectAll();
    return false;
}

void DatePicker::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter reads the date first; a date refused stops Enter from pressing the dialog's button.
        if (!Confirmar()) {
            event->accept();
            return;
        }
        QDateEdit::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if ((key == Qt::Key_F4 && mods == Qt::NoModifier) || ((key == Qt::Key_Down || key == Qt::Key_Up) && mods == Qt::AltModifier)) {
        // As in the lists beside it: Alt+Down, Alt+Up and F4 open the calendar and change no
        // date. A date being typed is read first, so that the calendar opens on it.
        event->accept();
        if (Confirmar()) AbrirCalendario();
        return;
    }
    const QString texto = event->text();
    const bool sinModificar = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const bool escritura = sinModificar && texto.size() == 1 && (texto.at(0).isDigit() || QStringLiteral("/.-").contains(texto.at(0)));
    const bool borrado = sinModificar && (key == Qt::Key_Backspace || key == Qt::Key_Delete);
    if (!m_escribiendo && (escritura || borrado)) {
        // Digits typed over the month or the year chosen replace that part only and keep the
        // others; over the day, or with no part chosen, they start a new date. Erasing edits the
        // date shown (what is chosen, or at the cursor), as in a text box.
        const bool nuevaFecha = escritura && m_nuevo && !(texto.at(0).isDigit() && MesOAnioElegido());
        Escribir(true);
        if (nuevaFecha) lineEdit()->selectAll();
        m_nuevo = false;
    }
    if (!m_escribiendo) {
        if ((key == Qt::Key_Left || key == Qt::Key_Right) && sinModificar && !(event->modifiers() & Qt::ShiftModifier)) {
            // Left and Right move between day, month and year.
            Parte(key == Qt::Key_Left ? -1 : 1);
            event->accept();
            return;
        }
        QDateEdit::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        // Stepping needs a date: the one typed is read first.
        if (Confirmar()) QDateEdit::keyPressEvent(event);
        return;
    }
    // As a text box: the date edit's sections neither move the cursor nor refuse a separator.
    QAbstractSpinBox::keyPressEvent(event);
}

void DatePicker::focusInEvent(QFocusEvent* event) {
    QDateEdit::focusInEvent(event);
    if (m_escribiendo || m_avisando) return;
    // Entered with Tab or Shift+Tab, the day is chosen either way (the date edit would choose
    // the year from behind), so that a whole date typed next replaces the date shown.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) ElegirDia();
    // Back from the calendar or another window the text goes on; otherwise a digit starts anew.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) m_nuevo = true;
}

void DatePicker::focusOutEvent(QFocusEvent* event) {
    if (!m_escribiendo || m_avisando) {
        QDateEdit::focusOutEvent(event);
        return;
    }
    const QString texto = text();
    // The date edit would show its last date again: what was typed stays until it is read.
    QDateEdit::focusOutEvent(event);
    lineEdit()->setText(texto);
    // The calendar or another window took the focus for a while: nothing is read yet.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) return;
    Confirmar();
}
