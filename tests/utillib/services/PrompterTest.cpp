// The one filter form of the program's file dialogs, as the window-based prompter hands it on.

#include "Prompter.h"

#include <gtest/gtest.h>

// Only the pipe form "label|patterns|label|patterns" is converted. Each pattern list replaces
// anything in its label's parentheses, semicolons become spaces and "*.*" becomes "*". Text
// already in the dialog's form, a dangling label, an empty label or pattern, and empty input all
// give an empty string.
TEST(PrompterTest, FiltersOfTheOneFormBecomeTheDialogsListAndAnyOtherFormGivesNone) {
    const struct {
        const char* name;
        QString filter;
        QString dialog;
    } cases[] = {
        {"backup", "Ficheros de Copia de Seguridad (*.bak)|*.bak|Todos los Ficheros (*.*)|*.*",
         "Ficheros de Copia de Seguridad (*.bak);;Todos los Ficheros (*)"},
        {"several patterns", "Archivos de Gráficos (*.bmp; *.jpg; *.gif)|*.bmp;*.jpg;*.gif|Todos los Archivos (*.*)|*.*",
         "Archivos de Gráficos (*.bmp *.jpg *.gif);;Todos los Archivos (*)"},
        {"label without patterns", "Documentos PDF|*.pdf", "Documentos PDF (*.pdf)"},
        {"label and patterns that disagree", "Documentos PDF (*.txt)|*.pdf", "Documentos PDF (*.pdf)"},
        {"the dialog's own form", "Documentos PDF (*.pdf)", ""},
        {"two dialog filters", "Documentos PDF (*.pdf);;Todos (*)", ""},
        {"a label left without patterns", "Documentos PDF (*.pdf)|*.pdf|Todos", ""},
        {"an empty pattern", "Documentos PDF (*.pdf)|", ""},
        {"an empty label", "|*.pdf", ""},
        {"nothing", "", ""},
    };
    for (const auto& c : cases) {
        // Names the case in any failure, since the QString fields are not streamed on their own.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Prompter::qtFilter(c.filter), c.dialog);
    }
}
