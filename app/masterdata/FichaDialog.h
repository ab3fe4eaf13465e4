#pragma once
// FichaDialog: what the account, concept and user dialogs share. They write nothing: the caller
// reads their boxes once `Ok` is set. Cancelar and Aceptar stand side by side under the data;
// neither is the default button, so Enter never accepts; Esc and the close box leave as Cancelar.
// Each opens with the focus on the first field of its tab order, so typing goes into it at once.
// Where it opens, and its width for a long caption, are settled as it is shown by a process-wide
// event filter (Dialogos, utillib/widgets/Dialogos.cpp), not here.

#include <QDialog>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class FichaDialog : public QDialog {
    Q_OBJECT
public:
    // True once Aceptar accepted the data; False after Cancelar or any other way of closing.
    bool Ok() const { return m_ok; }

    QPushButton* cmdCancelar;
    QPushButton* CmdAceptar;

    void reject() override;

protected:
    // The title of the messages that refuse what was typed.
    inline static const QString Validacion = QStringLiteral("Validación");

    FichaDialog(const QString& nombre, const QString& titulo, QWidget* parent);

    // The row of the two buttons, to be placed under the data.
    QHBoxLayout* FilaBotones();
    // Ends the dialog with `Ok` set or cleared.
    void Aceptar();
    void Cancelar();
    // A label, and a one-line box of at most 50 characters.
    static QLabel* Etiqueta(const QString& texto, const QString& nombre, QWidget* padre);
    static QLineEdit* Caja(const QString& nombre, const QString& ayuda, QWidget* padre);
    // Selects the stored type in a type list; a type the list does not offer is added, so that
    // editing a record keeps its type unless the user chooses another.
    static void PonerTipoEn(QComboBox* lista, const QString& tipo);
    // Fixes the dialog at the size its contents need.
    void Ajustar();

    void showEvent(QShowEvent* event) override;

private:
    bool m_ok = false;
};
