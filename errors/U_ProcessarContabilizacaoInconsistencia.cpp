/*
 * Shows the rows of velor_fis.inconsistencia_contabilizacao in a read-only grid and prints them
 * through a report that is built in code over the same query. The constructor sets up the print
 * button, the grid columns with a row-count footer, the statement and the report layout. It then
 * opens the query and runs FormCreate, which stores the company name and the period strings.
 * Printing sets the device and prints, and the report's BeforePrint hook copies those two strings
 * into its empty header labels. applyLanguage re-reads static tables that hold one text per
 * language, and looks up components, grid columns and report elements by name.
 */
#include "U_ProcessarContabilizacaoInconsistencia.h"

#include "core/SharedRoutines.h"
#include "grid/CxGrid.h"
#include "grid/CxGridTableView.h"
#include "grid/DisplayFormat.h"

#include <QDate>
#include <QHeaderView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

// Selects every column plus DESCRICAO, which is the first 250 characters of descricao_erro. The
// grid shows DESCRICAO, while the report prints the whole DESCRICAO_ERRO. Rows are ordered by
// date, then by kind.
const char* const kSqlInconsistencia =
    "select i.*,\n"
    "       substr(i.descricao_erro, 1, 250) descricao\n"
    "  from velor_fis.inconsistencia_contabilizacao i\n"
    " order by i.data, i.especie";

namespace {

using forms::ComponentText;
using forms::Text;
using forms::TextProperty;

const QList<ComponentText>& screenTexts()
{
    // The entry without a component name holds the screen caption; its Portuguese text matches the
    // title the constructor sets.
    static const QList<ComponentText> table{
        {{}, TextProperty::Caption,
         {"Inconsistências Contábeis", "Inconsistencias Contables", "Accounting Inconsistencies"}},
        {"B_Imprime", TextProperty::Caption, {"&Imprime", "&Imprime", "&Print"}},
        {"B_Imprime", TextProperty::Hint, {"Imprimir o relatório", "Imprimir el informe", "Print the report"}},
    };
    return table;
}

struct ColumnText {
    const char* field;
    Text caption;
};

const QList<ColumnText>& columnTexts()
{
    // Entries are matched by field name, both when the constructor creates the columns and when
    // applyLanguage renames them. A column whose field is not listed keeps the caption it already
    // has.
    static const QList<ColumnText> table{
        {"CODIGO_EMPRESA", {"Empresa", "Empresa", "Company"}},
        {"DATA", {"Data", "Fecha", "Date"}},
        {"CHAVE", {"Chave", "Clave", "Key"}},
        {"ESPECIE", {"Espécie", "Especie", "Kind"}},
        {"DOCUMENTO", {"Documento", "Documento", "Document"}},
        {"DESCRICAO", {"Descrição", "Descripción", "Description"}},
    };
    return table;
}

// Texts of the report's labels, by element name.
const QList<std::pair<QString, Text>>& reportTexts()
{
    // Only static captions are listed. pplbEmpresa, pplbPeriodo (lowercase "lb") and ppRodape are
    // absent, so a language change never overwrites the values printed in them.
    static const QList<std::pair<QString, Text>> table{
        {"ppTitulo",
         {"Relação Inconsistências Contabilização", "Relación Inconsistencias Contabilización",
          "Accounting Posting Inconsistencies"}},
        {"ppLblEmpresa", {"Empresa:", "Empresa:", "Company:"}},
        {"ppLblPeriodo", {"Período:", "Período:", "Period:"}},
        {"ppTitEmpresa", {"Empresa", "Empresa", "Company"}},
        {"ppTitData", {"Data", "Fecha", "Date"}},
        {"ppTitChave", {"Chave", "Clave", "Key"}},
        {"ppTitEspecie", {"Espécie", "Especie", "Kind"}},
        {"ppTitDocumento", {"Documento", "Documento", "Document"}},
        {"ppTitDescricao", {"Descrição", "Descripción", "Description"}},
        {"ppLblEmissao", {"Emissão:", "Emisión:", "Issued:"}},
        {"ppLblPagina", {"Pag.:", "Pág.:", "Page:"}},
    };
    return table;
}

// The format is the same in every language, so a language switch re-sets the footer summary
// without changing it.
const Text kFooterFormat{"Total:,0", "Total:,0", "Total:,0"};

QString serverDay()
{
    // Drops the fraction and counts whole days from the base date below: 2.75 gives the base plus
    // two days. Because floor rounds down, -0.5 gives the day before the base.
    const double day = std::floor(DataHoraServidor());
    return QDate(1899, 12, 30).addDays(qint64(day)).toString(QStringLiteral("dd/MM/yyyy"));
}

report::Font arial(double size, bool bold = false, bool italic = false)
{
    return report::Font{QStringLiteral("Arial"), size, bold, italic};
}

// Width defaults to 0 and alignment to left unless the caller passes others. The text is left
// empty for labels that are filled at print time.
report::Element label(const QString& name, const QString& text, double left, double top, report::Font font,
                      double width = 0, report::Align align = report::Align::Left)
{
    report::Element e;
    e.kind = report::Element::Kind::Label;
    e.name = name;
    e.text = text;
    e.left = left;
    e.top = top;
    e.width = width;
    e.align = align;
    e.font = std::move(font);
    return e;
}

report::Element line(double left, double top, double width)
{
    report::Element e;
    e.kind = report::Element::Kind::Line;
    e.left = left;
    e.top = top;
    e.width = width;
    // Every line this helper makes has weight 0.75.
    e.weight = 0.75;
    return e;
}

report::Element dataField(const QString& field, double left, double width, report::Align align,
                          bool memo = false)
{
    report::Element e;
    e.kind = memo ? report::Element::Kind::DataMemo : report::Element::Kind::DataText;
    // The name equals the field, so Relatorio.element finds a data field by its field name.
    e.name = field;
    e.field = field;
    e.left = left;
    e.top = 0;
    e.width = width;
    e.align = align;
    e.font = arial(8);
    return e;
}

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(885, 560);

    // The base's B_Sair sits at x 1 with width 65, so this divider fills x 66 to 74 and B_Imprime
    // starts at 74.
    ToolButton1 = addToolDivider(QStringLiteral("ToolButton1"), 66, 8);
    B_Imprime = addToolButton(QStringLiteral("B_Imprime"), 74, QStringLiteral("&Imprime"),
                              QStringLiteral("Imprimir o relatório"));
    // Through guarded, an error raised while printing goes to the error dialog instead of escaping
    // the click signal.
    connect(B_Imprime, &QToolButton::clicked, this, [this] { guarded([this] { B_ImprimeClick(); }); });

    cxGrid1 = new grid::TcxGrid(clientArea());
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1DBTableView1 = cxGrid1->addTableView(QStringLiteral("cxGrid1DBTableView1"), QStringLiteral("cxGrid1Level1"));
    cxGrid1DBTableView1->setGroupByBoxVisible(false);
    cxGrid1DBTableView1->setFooterVisible(true);
    cxGrid1DBTableView1->setEditing(false);
    const Qt::Alignment centred = Qt::AlignCenter;
    struct Column {
        const char* name;
        const char* field;
        int width;
    };
    // The array order fixes the column indices used below: 0 is CODIGO_EMPRESA and 5 is DESCRICAO.
    // Width -1 marks the description column, which setFillColumn stretches.
    const Column columns[] = {{"cxGrid1DBTableView1CODIGO_EMPRESA", "CODIGO_EMPRESA", 76},
                              {"cxGrid1DBTableView1DATA", "DATA", 74},
                              {"cxGrid1DBTableView1CHAVE", "CHAVE", 69},
                              {"cxGrid1DBTableView1ESPECIE", "ESPECIE", 126},
                              {"cxGrid1DBTableView1DOCUMENTO", "DOCUMENTO", 146},
                              {"cxGrid1DBTableView1DESCRICAO", "DESCRICAO", -1}};
    for (const Column& c : columns) {
        grid::TcxColumnDef def;
        def.Name = QString::fromLatin1(c.name);
        def.FieldName = QString::fromLatin1(c.field);
        // Uses language index 1, the value m_language starts at, until applyLanguage runs.
        for (const ColumnText& t : columnTexts())
            if (def.FieldName == QLatin1String(t.field))
                def.Caption = t.caption.in(1);
        def.Width = c.width;
        def.HeaderAlignment = centred;
        cxGrid1DBTableView1->addColumn(def);
    }
    // The company column counts the rows in the footer.
    cxGrid1DBTableView1->column(0)->setSummary(grid::TcxSummaryKind::skCount, QStringLiteral("Total:,0"));
    // The fixed columns keep their widths; the description takes the rest.
    cxGrid1DBTableView1->setFillColumn(cxGrid1DBTableView1->column(5));
    // The grid reads Q_Inconsistencia, the same query that the report's Q_Relatorio wraps.
    cxGrid1DBTableView1->setDataSet(&Q_Inconsistencia);

    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(cxGrid1, 1);

    Q_Inconsistencia.sql().setText(QString::fromUtf8(kSqlInconsistencia));
    buildRelatorio();
    Q_Inconsistencia.open();

    guarded([this] { FormCreate(); });
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    // The current company code is converted to a number for NomeEmpresa; the resulting name is
    // printed in pplbEmpresa.
    sEmpresaContabil = NomeEmpresa(EmpresaAtual().toDouble());
    const QString from = serverDay();
    // Reading the start into `from` first fixes the order of the two calls, which would be
    // unspecified inside a single + expression. The result reads "dd/MM/yyyy a dd/MM/yyyy".
    sPeriodoContabil = from + QStringLiteral(" a ") + serverDay();
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    // RelatorioBeforePrint fills the header values before any output.
    Relatorio.DeviceType = QStringLiteral("Printer");
    Relatorio.Print();
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    // element() is dereferenced without a check, so both names must exist in the layout that
    // buildRelatorio makes.
    Relatorio.element(QStringLiteral("pplbEmpresa"))->text = sEmpresaContabil;
    Relatorio.element(QStringLiteral("pplbPeriodo"))->text = sPeriodoContabil;
}

void TF_ProcessarContabilizacaoInconsistencia::buildRelatorio()
{
    using report::Align;
    report::Report& r = Relatorio;
    // Of these values, only the width and the left and right margins are read back below, to get
    // the printable width.
    r.page = report::PageSetup{210.079, 296.863, 6.35, 19.05, 6.35, 6.35};

    r.header.height = 38.1;
    // Right-aligned in a box that starts at 99.748 and is 97.102 wide, so the title ends at
    // 196.85.
    r.header.add(label("ppTitulo", "Relação Inconsistências Contabilização", 99.748, 11.377, arial(14, true), 97.102,
                       Align::Right));
    r.header.add(line(0.265, 18.256, 202.142));
    r.header.add(label("ppLblEmpresa", "Empresa:", 0.794, 20.638, arial(9, false, true)));
    // Stays empty until RelatorioBeforePrint; a width of 113.242 bounds the company name.
    r.header.add(label("pplbEmpresa", {}, 15.61, 20.638, arial(9, false, true), 113.242));
    r.header.add(label("ppLblPeriodo", "Período:", 2.117, 25.4, arial(9, false, true)));
    r.header.add(label("pplbPeriodo", {}, 15.61, 25.4, arial(9, false, true), 67.733));
    r.header.add(line(0, 32.808, 202.142));
    // The titles' left positions match the detail fields below, for example DATA at 13.229 and
    // DOCUMENTO at 86.519.
    r.header.add(label("ppTitEmpresa", "Empresa", 0.794, 33.338, arial(8)));
    r.header.add(label("ppTitData", "Data", 13.229, 33.338, arial(8)));
    r.header.add(label("ppTitChave", "Chave", 40.217, 33.338, arial(8)));
    r.header.add(label("ppTitEspecie", "Espécie", 49.477, 33.338, arial(8)));
    r.header.add(label("ppTitDocumento", "Documento", 86.519, 33.338, arial(8)));
    r.header.add(label("ppTitDescricao", "Descrição", 107.95, 33.338, arial(8)));
    r.header.add(line(0, 37.306, 202.142));

    r.detail.height = 3.704;
    r.detail.add(dataField("CODIGO_EMPRESA", 0.529, 11.113, Align::Right));
    r.detail.add(dataField("DATA", 13.229, 16.933, Align::Left));
    // A right-aligned field ends at its left plus its width: CHAVE spans 30.956 to 48.419, ending
    // under its title at 40.217.
    r.detail.add(dataField("CHAVE", 30.956, 17.463, Align::Right));
    r.detail.add(dataField("ESPECIE", 49.213, 35.983, Align::Left));
    r.detail.add(dataField("DOCUMENTO", 86.519, 20.638, Align::Left));
    // The only memo field, so the full error text prints over several lines, while the grid shows
    // only the 250-character cut.
    r.detail.add(dataField("DESCRICAO_ERRO", 107.95, 85.461, Align::Left, true));

    // The page width less both margins. The footer line spans it, and the page number's box runs
    // from 194.998 to its end, so the right-aligned number meets the right margin.
    const double fullWidth = r.page.width - r.page.marginLeft - r.page.marginRight;
    r.footer.height = 5.027;
    r.footer.add(line(0, 0, fullWidth));
    // Not listed in reportTexts, so this label keeps the same text in every language.
    r.footer.add(label("ppRodape", "Velor - Sistemas Corporativos - RB", 0, 0.794, arial(9)));
    r.footer.add(label("ppLblEmissao", "Emissão:", 138.377, 0.794, arial(9)));
    report::Element date;
    // These kinds get no text here; only their name, position and font are set.
    date.kind = report::Element::Kind::PrintDate;
    date.name = QStringLiteral("ppEmissao");
    date.left = 153.723;
    date.top = 0.794;
    date.font = arial(9);
    r.footer.add(date);
    r.footer.add(label("ppLblPagina", "Pag.:", 178.859, 0.794, arial(9)));
    report::Element pageNo;
    pageNo.kind = report::Element::Kind::PageNumber;
    pageNo.name = QStringLiteral("ppPagina");
    pageNo.left = 194.998;
    pageNo.top = 0.794;
    pageNo.width = fullWidth - 194.998;
    pageNo.align = Align::Right;
    pageNo.font = arial(9);
    r.footer.add(pageNo);

    // The report reads its rows through Q_Relatorio, which wraps Q_Inconsistencia, so the printout
    // and the grid list the same rows.
    r.pipeline = &Q_Relatorio;
    // Captures this; the report is a member, so the hook cannot outlive the screen.
    r.BeforePrint = [this] { RelatorioBeforePrint(); };
}

void TF_ProcessarContabilizacaoInconsistencia::applyLanguage(int language)
{
    TF_Single_Form5::applyLanguage(language);
    forms::applyTexts(this, screenTexts(), language);
    m_language = language;
    // Columns are matched by field name rather than by index, so the loop works for any column
    // order.
    for (int i = 0; i < cxGrid1DBTableView1->columnCount(); ++i) {
        grid::TcxGridColumn* c = cxGrid1DBTableView1->column(i);
        for (const ColumnText& t : columnTexts())
            if (c->fieldName() == QLatin1String(t.field))
                c->setCaption(t.caption.in(language));
    }
    // The row-count summary stays on column 0, with the format of the chosen language.
    cxGrid1DBTableView1->column(0)->setSummary(grid::TcxSummaryKind::skCount, kFooterFormat.in(language));
    // Names that the layout lacks are skipped by the null check.
    for (const auto& [name, text] : reportTexts())
        if (report::Element* e = Relatorio.element(name))
            e->text = text.in(language);
}
