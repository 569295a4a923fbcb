/*
 * Describes the two preprinted freight form layouts as field positions on a fixed 140-column
 * character page, configures the print component for a layout, and draws an alignment test page
 * from a layout's fields. Each layout is a function-local static built on first call, so
 * references to it stay valid for the program's life. PrepararComponente hands the component a
 * callback that builds PaginaTesteFormulario for the same layout. The test page writes field names
 * where values would print: it sorts the fields by line and column and trims neighbouring names so
 * a blank separates them.
 */
#include "FormularioFrete.h"

#include "core/LibraryConfig.h"
#include "printkit/RDprint.h"

#include <algorithm>

namespace {

// Every layout is this wide, and the ruler is drawn to the same length.
constexpr int colunas = 140;
constexpr int colunaNumeroLinha = 137;  // right of every field of both layouts
// Field marks stop here: with the shown page lengths a line number has at most two digits and
// begins at 136 or later, so at least two blanks stay before it.
constexpr int ultimaColunaMarca = colunaNumeroLinha - 4;

}  // namespace

const LayoutFormulario& FormularioVarzelo()
{
    static const LayoutFormulario f{
        QStringLiteral("Varzelo"),
        48,
        {
            {6, 86, false, "CODIGO_NATUREZA_OPERACAO"},
            {8, 83, false, "DIA"},
            {8, 90, false, "MES"},
            {8, 97, false, "ANO"},
            {10, 11, false, "NOME_REMETENTE"},
            {12, 11, false, "ENDERECO_REMETENTE"},
            {13, 11, false, "CIDADE_REMETENTE"},
            {13, 76, false, "UF_REMETENTE"},
            {14, 11, false, "CPF_CNPJ_REMETENTE"},
            {15, 11, false, "INSCRICAO_REMETENTE"},
            {17, 11, false, "NOME_DESTINATARIO"},
            {19, 11, false, "ENDERECO_DESTINATARIO"},
            {20, 11, false, "CIDADE_DESTINATARIO"},
            {20, 76, false, "UF_DESTINATARIO"},
            {21, 11, false, "CPF_CNPJ_DESTINATARIO"},
            {22, 11, false, "INSCRICAO_DESTINATARIO"},
            {24, 12, false, "X_PAGO"},
            {24, 24, false, "X_A_PAGAR"},
            {24, 63, false, "CIDADE_ENTREGA"},
            {28, 1, false, "DESCRICAO_NATUREZA"},
            {28, 29, false, "QTDE_VOLUMES"},
            {28, 42, false, "ESPECIE"},
            {28, 71, true, "PESO_FATURA"},
            {28, 83, true, "M3_LITROS"},
            {28, 86, false, "NOTA_SAIDA_TRANSPORTADA"},
            {28, 130, true, "TOTAL_FATURA"},
            {32, 16, true, "PESO_FRETE"},
            {32, 35, true, "VALOR_SUBTOTAL"},
            {32, 47, true, "VALOR_SEC_CAT"},
            {32, 58, true, "VALOR_DESPESAS"},
            {32, 67, true, "VALOR_PEDAGIO"},
            {32, 76, true, "VALOR_OUTROS"},
            {32, 94, true, "VALOR_TOTAL"},
            {32, 110, true, "BASE_CALCULO"},
            {32, 119, true, "ALIQUOTA"},
            {32, 130, true, "VALOR_ICMS"},
            {34, 82, false, "OBSERVACAO"},
            {36, 10, false, "RAZAO_SOCIAL_TRANSPORTADORA"},
            {36, 78, false, "NOME_MOTORISTA"},
            {37, 10, false, "ENDERECO_TRANSPORTADORA"},
            {37, 78, false, "CNH_MOTORISTA"},
            {37, 105, false, "RG_MOTORISTA"},
            {38, 10, false, "CIDADE_TRANSPORTADORA"},
            {38, 78, false, "PLACA"},
            {38, 112, false, "PLACA_CARRETA"},
            {39, 10, false, "CGC_TRANSPORTADORA"},
            {39, 47, false, "TELEFONE_TRANSPORTADORA"},
            {39, 78, false, "CIDADE_PLACA"},
            {40, 78, false, "FONE_MOTORISTA"},
            {40, 105, false, "CPF_MOTORISTA"},
        }};
    return f;
}

const LayoutFormulario& FormularioTombelha()
{
    static const LayoutFormulario f{
        QStringLiteral("Tombelha"),
        36,
        {
            {2, 120, false, "CODIGO_NATUREZA_OPERACAO"},
            {3, 120, false, "NUMERO_CTRC"},
            {4, 120, false, "DATA_EMISSAO"},
            {8, 12, false, "NOME_REMETENTE"},
            {8, 81, false, "NOME_DESTINATARIO"},
            {9, 12, false, "ENDERECO_REMETENTE"},
            {9, 81, false, "ENDERECO_DESTINATARIO"},
            {10, 12, false, "CIDADE_REMETENTE"},
            {10, 60, false, "UF_REMETENTE"},
            {10, 81, false, "CIDADE_DESTINATARIO"},
            {10, 130, false, "UF_DESTINATARIO"},
            {11, 12, false, "INSCRICAO_REMETENTE"},
            {11, 41, false, "CPF_CNPJ_REMETENTE"},
            {11, 80, false, "INSCRICAO_PRODUTOR_DESTINATARIO"},
            {11, 81, false, "INSCRICAO_DESTINATARIO"},
            {11, 110, false, "CPF_CNPJ_DESTINATARIO"},
            {13, 12, false, "NOME_CONSIGNATARIO"},
            {14, 12, false, "ENDERECO_CONSIGNATARIO"},
            {15, 12, false, "CIDADE_CONSIGNATARIO"},
            {15, 60, false, "UF_CONSIGNATARIO"},
            {17, 24, false, "X_AV_PAGO"},
            {17, 30, false, "X_AV_A_PAGAR"},
            {17, 50, false, "X_PAGO"},
            {17, 57, false, "X_A_PAGAR"},
            {20, 11, true, "PESO_FRETE"},
            {20, 29, true, "VALOR_SUBTOTAL"},
            {20, 43, true, "SEC_CAT"},
            {20, 56, true, "PEDAGIO"},
            {20, 66, true, "VALOR_DESPESAS"},
            {20, 76, true, "VALOR_OUTROS"},
            {20, 94, true, "VALOR_TOTAL"},
            {20, 110, true, "BASE_CALCULO"},
            {20, 119, true, "ALIQUOTA"},
            {20, 132, true, "VALOR_ICMS"},
            {23, 3, false, "DESCRICAO_NATUREZA"},
            {23, 25, false, "QTDE_VOLUMES"},
            {23, 37, false, "ESPECIE"},
            {23, 63, true, "PESO_FATURA"},
            {23, 84, true, "TOTAL_FATURA"},
            {25, 3, false, "NOTA_SAIDA_TRANSPORTADA"},
            {28, 6, false, "OBSERVACAO"},
        }};
    return f;
}

const LayoutFormulario* FormularioPorNome(const QString& nome)
{
    // Matching ignores case, so a key written in any case finds its layout; an unknown name gives
    // null.
    for (const LayoutFormulario* f : {&FormularioVarzelo(), &FormularioTombelha()})
        if (f->nome.compare(nome, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

void PrepararComponente(printkit::TRDprint& rd, const LayoutFormulario& formulario)
{
    rd.TamanhoQteLPP = printkit::Seis;
    rd.FonteTamanhoPadrao = printkit::S17cpp;
    rd.TamanhoQteLinhas = formulario.linhas;
    rd.TamanhoQteColunas = colunas;
    rd.layoutName = formulario.nome;
    // A settings file the caller already set is kept; only an empty one is filled with the
    // library's writable file and its read order.
    if (rd.settingsFile.isEmpty()) {
        const fileio::SettingsFiles files = core::librarySettingsFiles();
        rd.settingsFile = files.writable;
        rd.settingsReadOrder = files.readOrder;
    }
    // The callback holds a reference to formulario, so the layout must outlive the component's use
    // of it; the two built-in layouts are statics and do.
    rd.testPage = [&formulario] { return PaginaTesteFormulario(formulario); };
    // One document per page.
    rd.sentMessage = QStringLiteral(u"%1 conhecimento(s) enviados à fila %2");
}

namespace {

// "----+----1----+----2...": a digit every ten columns (the tens), a plus
// at every fifth.
QString regua()
{
    QString r;
    // Column 10 gives '1', column 100 gives '0' because the tens digit wraps, column 140 gives
    // '4', column 15 gives '+', and every other column gives '-'.
    for (int c = 1; c <= colunas; ++c)
        r += c % 10 == 0 ? QChar(u'0' + (c / 10) % 10) : c % 5 == 0 ? QChar(u'+') : QChar(u'-');
    return r;
}

struct Marca {
    int inicio;
    int fim;  // inclusive
    bool direita;
    QString texto;
};

}  // namespace

printkit::Document PaginaTesteFormulario(const LayoutFormulario& formulario)
{
    using namespace printkit;
    Document d;
    d.title = QStringLiteral(u"Página de teste - %1").arg(formulario.nome);
    d.format.spacing = LineSpacing::SixPerInch;
    d.format.defaultPitch = Pitch::Cpi17;
    d.format.lines = formulario.linhas;
    d.format.columns = colunas;
    d.pages.emplace_back();
    Page& page = d.pages.back();
    auto place = [&](int linha, int coluna, const QString& texto) {
        PlacedText t;
        t.line = linha;
        t.column = coluna;
        t.text = texto;
        t.pitch = Pitch::Cpi17;
        page.place(std::move(t));
    };

    const QString r = regua();
    place(1, 1, r);
    place(formulario.linhas, 1, r);
    for (int linha = 2; linha < formulario.linhas; ++linha) {
        const QString n = QString::number(linha);
        place(linha, colunaNumeroLinha - int(n.size()) + 1, n);
    }
    place(formulario.linhas - 1, 3,
          QStringLiteral(u"PÁGINA DE TESTE - %1 - %2 linhas x %3 colunas")
              .arg(formulario.nome.toUpper())
              .arg(formulario.linhas)
              .arg(colunas));

    // Per line, the marks in column order; each one gives way to the next
    // so that a blank stays between them.
    std::vector<const CampoFormulario*> campos;
    for (const CampoFormulario& c : formulario.campos)
        campos.push_back(&c);
    // The stable sort groups the fields by line and orders them by column; fields at the same
    // place keep their table order.
    std::stable_sort(campos.begin(), campos.end(), [](const CampoFormulario* a, const CampoFormulario* b) {
        return a->linha != b->linha ? a->linha < b->linha : a->coluna < b->coluna;
    });
    for (size_t i = 0; i < campos.size();) {
        const int linha = campos[i]->linha;
        std::vector<Marca> marcas;
        for (; i < campos.size() && campos[i]->linha == linha; ++i) {
            const CampoFormulario& c = *campos[i];
            const QString nome = QString::fromLatin1(c.nome);
            const int n = int(nome.size());
            // A right-aligned mark ends at the field's column, clamped to start no lower than 1:
            // PESO_FATURA (11 characters) at 71 spans 61 to 71. A left-aligned mark starts there,
            // so NOME_REMETENTE at 11 spans 11 to 24.
            marcas.push_back(c.direita ? Marca{std::max(1, c.coluna - n + 1), c.coluna, true, nome}
                                       : Marca{c.coluna, c.coluna + n - 1, false, nome});
        }
        // Pairs are taken left to right, so a mark already moved by its left neighbour is the one
        // compared with its right neighbour.
        for (size_t k = 0; k + 1 < marcas.size(); ++k) {
            Marca& a = marcas[k];
            Marca& b = marcas[k + 1];
            // An end below b.inicio - 1 means at least one blank column already separates the two
            // marks.
            if (a.fim < b.inicio - 1)
                continue;
            if (b.direita) {
                // With VALOR_SUBTOTAL right-aligned at 35 (22 to 35) and VALOR_SEC_CAT at 47 (35
                // to 47), the second now starts at 37 and prints only its last 11 characters.
                b.inicio = std::min(b.fim, a.fim + 2);  // a right-aligned mark keeps its end
                // This happens only when b ends at or before a's end; b is then reduced to its
                // last character, and a is cut to end two columns before it, but never before its
                // own start.
                if (b.inicio <= a.fim)
                    a.fim = std::max(a.inicio, b.inicio - 2);
            } else {
                // a keeps at least its first character, so a blank cannot always survive:
                // INSCRICAO_PRODUTOR_DESTINATARIO at 80 and INSCRICAO_DESTINATARIO at 81 end up
                // side by side.
                a.fim = std::max(a.inicio, b.inicio - 2);  // a left-aligned mark keeps its start
            }
        }
        for (Marca& m : marcas) {
            // The clamp may shorten a mark, and the width then decides how many characters print;
            // a right-aligned mark keeps its trailing ones.
            m.fim = std::min(m.fim, ultimaColunaMarca);  // a blank before the line's number
            const int largura = m.fim - m.inicio + 1;
            place(linha, m.inicio, m.direita ? m.texto.right(largura) : m.texto.left(largura));
        }
    }
    return d;
}
