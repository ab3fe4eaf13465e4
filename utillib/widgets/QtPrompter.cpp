#include "QtPrompter.h"

#include "Dialogos.h"
#include "SelectorArchivos.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QStyle>

namespace {
// The window a box belongs to, also while no window is active (just after another box closed).
QWidget* owner() { return Dialogos::Propietario(); }
QString shown(const QString& text) {
    // Message texts join their lines with CR LF; a widget wants LF.
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

std::function<void(QWidget*, int)>& ayudaDeLosMensajes() {
    static std::function<void(QWidget*, int)> ayuda;
    return ayuda;
}

// Every program that links the widget part asks through windows, unless it installs a prompter
// of its own.
const bool installed = [] {
    static QtPrompter windows;
    Prompter::setDefault(&windows);
    return true;
}();
}  // namespace

void QtPrompter::SetAyuda(std::function<void(QWidget*, int)> ayuda) { ayudaDeLosMensajes() = std::move(ayuda); }

int QtPrompter::MsgBox(const QString& prompt, int style, const QString& title) { return MsgBoxTema(prompt, style, title, 0); }

int QtPrompter::MsgBoxTema(const QString& prompt, int style, const QString& title, int tema) {
    QMessageBox box(owner());
    box.setWindowTitle(title.isEmpty() ? defaultTitle() : title);
    box.setText(shown(prompt));
    switch (style & 0x70) {
        case Vb::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case Vb::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case Vb::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case Vb::Information:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            box.setIcon(QMessageBox::NoIcon);
            break;
    }
    struct B {
        QMessageBox::StandardButton qt;
        int vb;
    };
    QList<B> buttons;
    switch (style & 0x7) {
        case Vb::OKCancel:
            buttons = {{QMessageBox::Ok, Vb::OK}, {QMessageBox::Cancel, Vb::Cancel}};
            break;
        case Vb::AbortRetryIgnore:
            buttons = {{QMessageBox::Abort, Vb::Abort}, {QMessageBox::Retry, Vb::Retry}, {QMessageBox::Ignore, Vb::Ignore}};
            break;
        case Vb::YesNoCancel:
            buttons = {{QMessageBox::Yes, Vb::Yes}, {QMessageBox::No, Vb::No}, {QMessageBox::Cancel, Vb::Cancel}};
            break;
        case Vb::YesNo:
            buttons = {{QMessageBox::Yes, Vb::Yes}, {QMessageBox::No, Vb::No}};
            break;
        case Vb::RetryCancel:
            buttons = {{QMessageBox::Retry, Vb::Retry}, {QMessageBox::Cancel, Vb::Cancel}};
            break;
        default:
            buttons = {{QMessageBox::Ok, Vb::OK}};
            break;
    }
    QMessageBox::StandardButtons set;
    for (const B& b : buttons) set |= b.qt;
    box.setStandardButtons(set);
    const int def = (style & 0x300) >> 8;
    if (def < buttons.size()) box.setDefaultButton(buttons[def].qt);
    // Closing the box answers as its cancel button, or as the only button it has.
    if (set & QMessageBox::Cancel) box.setEscapeButton(QMessageBox::Cancel);
    else if (buttons.size() == 1) box.setEscapeButton(buttons[0].qt);
    if (style & ConAyuda) {
        QPushButton* ayuda = box.addButton(QStringLiteral("Ayuda"), QMessageBox::HelpRole);
        ayuda->setObjectName(QStringLiteral("Ayuda"));
        ayuda->setIcon(box.style()->standardIcon(QStyle::SP_DialogHelpButton));
        // A button of the box answers it and closes it; this one only opens the help, so its click
        // is taken away from the box's row of buttons and the question stays on screen.
        if (auto* fila = box.findChild<QDialogButtonBox*>()) QObject::disconnect(ayuda, &QAbstractButton::clicked, fila, nullptr);
        QObject::connect(ayuda, &QAbstractButton::clicked, &box, [&box, tema] {
            if (ayudaDeLosMensajes()) ayudaDeLosMensajes()(box.parentWidget(), tema);
        });
    }
    const int r = box.exec();
    for (const B& b : buttons)
        if (b.qt == r) return b.vb;
    return buttons.size() == 1 ? buttons[0].vb : Vb::Cancel;
}

QString QtPrompter::InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    QInputDialog dlg(owner());
    dlg.setWindowTitle(title.isEmpty() ? defaultTitle() : title);
    dlg.setLabelText(shown(prompt));
    dlg.setTextValue(defaultText);
    dlg.setOkButtonText(QStringLiteral("Aceptar"));
    dlg.setCancelButtonText(QStringLiteral("Cancelar"));
    if (dlg.exec() != QDialog::Accepted) return QString();
    return dlg.textValue();
}

QString QtPrompter::GetOpenFileName(const QString& title, const QString& filter, const QString& initial) {
    return SelectorArchivos::Abrir(owner(), title, initial, qtFilter(filter));
}

QString QtPrompter::GetOpenFileNameIndex(const QString& title, const QString& filter, int filterIndex, const QString& initial) {
    const QString filters = qtFilter(filter);
    QString selected = filters.split(QStringLiteral(";;")).value(filterIndex - 1);
    return SelectorArchivos::Abrir(owner(), title, initial, filters, &selected);
}

QString QtPrompter::GetSaveFileName(const QString& title, const QString& filter, const QString& initial) {
    // Without a place of its own the dialog would open in the current folder, the program's, where
    // the database lives. Whether a file already there may be replaced is the caller's question,
    // asked once it has checked the name.
    return SelectorArchivos::Guardar(owner(), title, initial.isEmpty() ? QDir::homePath() : initial, qtFilter(filter),
                                     QFileDialog::DontConfirmOverwrite);
}
