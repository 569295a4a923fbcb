#pragma once

// The freight forms as positions: each layout's name, page length and the
// places where its values stand, and the alignment test page drawn from them.

#include "printkit/PageModel.h"

#include <QString>

#include <vector>

class TF_Fretes_CTRC;

namespace printkit {
class TRDprint;
}

// A place of the form where the layout prints a value: the column is where
// the value begins, or for a right-aligned value where it ends.
struct CampoFormulario {
    int linha;
    int coluna;
    bool direita;
    const char* nome;
};

struct LayoutFormulario {
    QString nome;  // "Varzelo", "Tombelha": the layout's key in the settings
    int linhas;    // lines per page; always 140 columns at 17 per inch, 6 lines per inch
    std::vector<CampoFormulario> campos;
};

const LayoutFormulario& FormularioVarzelo();
const LayoutFormulario& FormularioTombelha();
// The layout of that name, matched without regard to case; null if none.
const LayoutFormulario* FormularioPorNome(const QString& nome);

// Sets the page format of the layout on the component (before Abrir), its
// layout key, the library's settings file (where none is set yet) and the
// layout's test page.
void PrepararComponente(printkit::TRDprint& rd, const LayoutFormulario& formulario);

// The alignment test page of a layout: a column ruler on the first and the
// last line, each line's number ending at column 137 (field names stop at 133), a title on the
// next-to-last line, and at each field's place its name (beginning there, or
// ending there for a right-aligned field), cut short where it would run into
// the next field of the line. Every text at the default pitch, so the text
// dump shows each character in its column.
printkit::Document PaginaTesteFormulario(const LayoutFormulario& formulario);
