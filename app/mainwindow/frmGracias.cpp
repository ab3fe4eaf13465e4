/*
 * Builds the thank-you dialog. A wrapping label shows the paragraphs of kParrafos separated by
 * blank lines, and a Ticker strip below it is given its stored properties and then the entries of
 * kElementos in order. The ticker is filled before it is refreshed and switched on. Cerrar only
 * hides the dialog.
 */
#include "frmGracias.h"

#include "Ticker.h"
#include "data/program/ErrorPolicy.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each paragraph begins " - A " and says whom it thanks and what for.
const char* const kParrafos[] = {
    " - A mi familia, por todas las horas que le he quitado para dedicarlas a este programa.",
    " - A quienes escriben páginas web sobre programación y las comparten sin pedir nada a cambio "
    "(www.programacion.example), por todo lo que he aprendido en ellas.",
    " - A quien mantiene una página sobre programación (www.codigo.example) y su lista de correo, "
    "donde siempre hay alguien dispuesto a echar una mano.",
    " - A la autora del libro de programación que me dio la idea del simulador de préstamos.",
    " - A un buen amigo (el \"Maestro\"), por enseñarme a manejar la rejilla de datos y por una rutina para "
    "tratar imágenes, entre otras muchas cosas.",
    " - A Frank Denis, autor de la biblioteca de cifrado libsodium (libsodium.so.23), con la que este programa "
    "guarda las contraseñas de sus usuarios.",
    " - A una página web de componentes y a su autor, por el componente de envío de correo con el que "
    "llegan los informes de errores.",
};

// The strip: a general thank-you, seventeen names and a closing phrase.
const char* const kElementos[] = {
    "y Gracias a todos los que me han dado ideas .... ",
    "Ana, ",
    "Bernardo, ",
    "Carmen, ",
    "Daniel, ",
    "Elena, ",
    "Fernando, ",
    "Gloria, ",
    "Héctor, ",
    "Inés, ",
    "Jorge, ",
    "Lucía, ",
    "Manuel, ",
    "Nuria, ",
    "Óscar, ",
    "Pilar, ",
    "Ramón, ",
    "Sara, ",
    " ... y muchos más que seguramente olvido ...",
};

}  // namespace

frmGracias::frmGracias(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmGracias"));
    setWindowTitle(QStringLiteral("Agradecimientos... Porque es de Bien Nacidos el Ser Agradecidos:"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    lblTexto = new QLabel(this);
    lblTexto->setObjectName(QStringLiteral("lblTexto"));
    lblTexto->setWordWrap(true);
    lblTexto->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The ticker takes the spare width of the bottom row, and Cerrar keeps its own size.
    TckGracias = new Ticker(this);
    TckGracias->setObjectName(QStringLiteral("TckGracias"));
    // What the window stores for its ticker: the menu colour behind a bold monospace font (Courier
    // New on the original desktop), switched on; everything else keeps the ticker's defaults.
    QFont courier = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    courier.setPointSizeF(9.75);
    courier.setBold(true);
    // The properties go in as one set before any entry is added. The font is passed whole and also
    // as its separate bold, family and size values.
    TckGracias->ReadProperties({
        {QStringLiteral("BackColor"), qint32(0x80000004u)},
        {QStringLiteral("Enabled"), true},
        {QStringLiteral("Font"), courier},
        {QStringLiteral("FontBold"), true},
        {QStringLiteral("FontName"), courier.family()},
        {QStringLiteral("FontSize"), 9.75f},
    });

    CmdCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    CmdCerrar->setObjectName(QStringLiteral("CmdCerrar"));
    connect(CmdCerrar, &QPushButton::clicked, this, [this] { CmdCerrar_Click(); });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(TckGracias, 1, Qt::AlignVCenter);
    bottom->addWidget(CmdCerrar, 0, Qt::AlignVCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTexto, 1);
    layout->addLayout(bottom);
    // The starting size gives the wrapped paragraphs room. The dialog is not fixed, so it can
    // still be resized.
    resize(600, 340);

    Form_Load();
}

void frmGracias::Form_Load() {
    Guarded("frmGracias.Form_Load", [&] {
        // Appends to whatever the label already holds, which is empty just after the constructor
        // creates it.
        QString texto = lblTexto->text();
        for (size_t i = 0; i < std::size(kParrafos); ++i) {
            texto += QString::fromUtf8(kParrafos[i]);
            // The separator goes only between paragraphs, so seven paragraphs get six blank-line
            // breaks and there is none after the last.
            if (i + 1 < std::size(kParrafos)) texto += QStringLiteral("\r\n\r\n");
        }
        lblTexto->setText(texto);

        Items& elementos = TckGracias->Items();
        // Entries are added in the table's order: the general thank-you first, the closing phrase
        // last.
        for (const char* elemento : kElementos) elementos.Add(QString::fromUtf8(elemento));
        // Refresh comes after the entries are added, so the strip is drawn with the full list
        // before it is enabled.
        TckGracias->Refresh();
        TckGracias->setEnabled(true);
    });
}

void frmGracias::CmdCerrar_Click() {
    // The dialog is hidden rather than deleted, so the object stays alive until its owner releases
    // it.
    Guarded("frmGracias.CmdCerrar_Click", [&] { hide(); });
}
