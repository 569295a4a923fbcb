#include "FreightFixture.h"

#include "FormularioFrete.h"
#include "U_Impressao_Frete_CTRC_Tombelha.h"
#include "U_Impressao_Frete_CTRC_Varzelo.h"

#include "printkit/Placement.h"

namespace {

struct Layout {
    const LayoutFormulario& formulario;
    void (*imprimir)(TF_Fretes_CTRC* const*);
};

const Layout layouts[] = {{FormularioVarzelo(), Impressao_Frete_CTRC_Varzelo},
                          {FormularioTombelha(), Impressao_Frete_CTRC_Tombelha}};

// Every text the layouts print stands at a place of their form's table (its
// start, or its end for a right-aligned one), so the test page marks the
// places the documents use.
TEST_F(FreightFixture, EveryPrintedTextStandsAtAFieldOfTheForm)
{
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.formulario.nome.toStdString());
        select({345, 1234567, 1003});
        print(l.imprimir);
        ASSERT_EQ(document().format.lines, l.formulario.linhas);
        for (const printkit::Page& page : document().pages)
            for (const printkit::PlacedText& t : page.texts()) {
                const bool found = std::any_of(
                    l.formulario.campos.begin(), l.formulario.campos.end(), [&](const CampoFormulario& c) {
                        if (c.linha != t.line)
                            return false;
                        if (!c.direita)
                            return c.coluna == t.column;
                        const int n = int(t.text.size());
                        return printkit::rightAlignedStart(c.coluna, n, printkit::Pitch::Cpi17, t.pitch) == t.column
                               || printkit::rightAlignedStart(c.coluna, n, printkit::Pitch::Cpi17, std::nullopt)
                                      == t.column;
                    });
                EXPECT_TRUE(found) << "line " << t.line << " column " << t.column << " \""
                                   << t.text.toStdString() << "\"";
            }
    }
}

// The test page's dump shows each field's name (as much as fits before the
// next field) where the value goes, the rulers and the line numbers.
TEST(FormularioTeste, DumpShowsEachFieldsNameAtItsPosition)
{
    for (const LayoutFormulario* f : {&FormularioVarzelo(), &FormularioTombelha()}) {
        SCOPED_TRACE(f->nome.toStdString());
        const printkit::Document page = PaginaTesteFormulario(*f);
        ASSERT_EQ(page.pages.size(), 1u);
        QStringList lines = printkit::textDump(page).split(u'\n');
        lines.removeLast();
        ASSERT_EQ(lines.size(), f->linhas);
        EXPECT_TRUE(lines.first().startsWith("----+----1----+----2"));
        EXPECT_EQ(lines.first().size(), 140);
        EXPECT_EQ(lines.last(), lines.first());
        EXPECT_EQ(lines[11].mid(135, 2), "12");
        EXPECT_TRUE(lines[f->linhas - 2].contains(f->nome.toUpper()));
        for (const CampoFormulario& c : f->campos) {
            const QString nome = QString::fromLatin1(c.nome);
            const QString& row = lines[c.linha - 1];
            if (c.direita) {
                // Ends at the column; at least its last three letters.
                const QString shown = row.left(c.coluna).section(u' ', -1);
                EXPECT_TRUE(nome.endsWith(shown) && shown.size() >= std::min<qsizetype>(3, nome.size()))
                    << c.nome << " shows \"" << shown.toStdString() << "\"";
            } else {
                int next = 1000;  // the next field's place bounds the mark
                for (const CampoFormulario& o : f->campos)
                    if (o.linha == c.linha && o.coluna > c.coluna)
                        next = std::min(next, o.coluna);
                const QString shown = row.mid(c.coluna - 1, next - c.coluna).section(u' ', 0, 0);
                EXPECT_TRUE(nome.startsWith(shown) && !shown.isEmpty())
                    << c.nome << " shows \"" << shown.toStdString() << "\"";
            }
        }
    }
    // Two examples spelled out.
    const QStringList varzelo = printkit::textDump(PaginaTesteFormulario(FormularioVarzelo())).split(u'\n');
    EXPECT_EQ(varzelo[9].mid(10, 14), "NOME_REMETENTE");
    EXPECT_EQ(varzelo[7].mid(82, 17), "DIA    MES    ANO");
}

}  // namespace
