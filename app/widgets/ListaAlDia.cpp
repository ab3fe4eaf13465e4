#include "ListaAlDia.h"

#include "ControlesDialogo.h"
#include "Prompter.h"
#include "VbError.h"
#include "data/program/AvisoDatos.h"
#include "data/program/ErrorPolicy.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QSignalBlocker>

namespace ListaAlDia {

namespace {

// Watches one list: its reading, whether it holds what that reading gave, and the user's reach
// for it while it does not.
class Vigia : public QObject {
public:
    explicit Vigia(QComboBox* lista) : QObject(lista), m_lista(lista) {
        setObjectName(kNombre);
        lista->installEventFilter(this);
        // A name gone without this program's knowing, found by a refused write: the list may
        // hold others, and offers none until it has been read again.
        connect(&AvisoDatos::instance(), &AvisoDatos::NombreDesaparecido, this, [this] { alDia = false; });
    }
    static inline const QString kNombre = QStringLiteral("ListaAlDia");

    Lectura leer;
    bool alDia = true;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (alDia || objeto != m_lista || !abreOCambia(evento)) return false;
        bool hecho = false;
        Guarded("ListaAlDia.Actualizar", [&] { hecho = Actualizar(m_lista); });
        // Until it is read again the list neither opens nor changes.
        return !hecho;
    }

private:
    // What opens the list or moves its choice; leaving it (Tab), the dialog's own keys (Esc,
    // Enter) and the modifiers alone do neither.
    static bool abreOCambia(const QEvent* evento) {
        switch (evento->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
                return true;
            case QEvent::KeyPress:
                switch (static_cast<const QKeyEvent*>(evento)->key()) {
                    case Qt::Key_Tab:
                    case Qt::Key_Backtab:
                    case Qt::Key_Escape:
                    case Qt::Key_Return:
                    case Qt::Key_Enter:
                    case Qt::Key_Shift:
                    case Qt::Key_Control:
                    case Qt::Key_Alt:
                    case Qt::Key_Meta:
                    case Qt::Key_F1:
                        return false;
                    default:
                        return true;
                }
            default:
                return false;
        }
    }

    QComboBox* m_lista;
};

Vigia* vigia(const QComboBox* lista) {
    return dynamic_cast<Vigia*>(lista->findChild<QObject*>(Vigia::kNombre, Qt::FindDirectChildrenOnly));
}

Vigia& vigiaDe(const QComboBox* lista) {
    Vigia* v = vigia(lista);
    if (!v) throw VbError(ErrNum::InvalidCall, QStringLiteral("La lista no tiene lectura."));
    return *v;
}

// Runs the first list's reading for all of them; a reading given up at another program's lock
// leaves them out of date.
QStringList leer(const QList<Vigia*>& vigias) {
    const auto marcar = [&](bool alDia) {
        for (Vigia* v : vigias) v->alDia = alDia;
    };
    try {
        QStringList nombres = vigias.first()->leer();
        marcar(true);
        return nombres;
    } catch (const OperacionAbandonada&) {
        marcar(false);
        throw;
    } catch (const VbError& e) {
        if (e.number() == ErrNum::DatabaseLocked) marcar(false);
        throw;
    }
}

}  // namespace

void Vigilar(QComboBox* lista, Lectura lectura) {
    Vigia* v = vigia(lista);
    if (!v) v = new Vigia(lista);
    v->leer = std::move(lectura);
}

QStringList Leer(QComboBox* lista) { return Leer(QList<QComboBox*>{lista}); }

QStringList Leer(const QList<QComboBox*>& listas) {
    QList<Vigia*> vigias;
    for (QComboBox* lista : listas) vigias << &vigiaDe(lista);
    return leer(vigias);
}

bool AlDia(const QComboBox* lista) {
    const Vigia* v = vigia(lista);
    return !v || v->alDia;
}

bool Actualizar(QComboBox* lista) {
    Vigia* v = vigia(lista);
    if (!v || v->alDia) return true;
    QStringList nombres;
    try {
        nombres = leer({v});
    } catch (const OperacionAbandonada&) {
        return false;
    } catch (const VbError& e) {
        if (e.number() != ErrNum::DatabaseLocked) throw;
        return false;
    }
    const bool habiaEleccion = lista->currentIndex() >= 0;
    const QString elegido = lista->currentText();
    int i = -1;
    {
        const QSignalBlocker quieto(lista);
        lista->clear();
        lista->addItems(nombres);
        // The names as stored: a name that now differs in case is another row's.
        if (habiaEleccion) i = int(nombres.indexOf(elegido));
        lista->setCurrentIndex(i);
    }
    if (auto* dialogo = qobject_cast<QDialog*>(lista->window())) ControlesDialogo::Crecer(dialogo);
    // The name chosen has gone: its dialog hears that nothing is chosen now.
    if (habiaEleccion && i < 0) emit lista->currentIndexChanged(-1);
    return true;
}

bool Confirmar(QComboBox* lista, const std::function<QString(const QString&)>& desaparecido) {
    if (AlDia(lista)) return true;
    const QString elegido = lista->currentText();
    if (!Actualizar(lista)) return false;
    if (!elegido.isEmpty() && lista->currentIndex() < 0) {
        Prompter::instance().MsgBox(desaparecido(elegido), Vb::OKOnly | Vb::Exclamation);
        lista->setFocus();
        return false;
    }
    return true;
}

}  // namespace ListaAlDia
