/*
 * Base for consultation screens. It adds Locate, Details, Print and Chart buttons after the base's
 * exit button, hides Chart, and connects only Locate here; it also keeps one print dialog that is
 * made on first use. A grid wired through sortOnTitleClick re-sorts its query on a title click:
 * CliqueTitulo cuts the statement back to its last ORDER BY marker line, appends an ordering by
 * the clicked field and reopens the query.
 */
#include "C_Consult_Form5.h"

#include "grid/DBGrid.h"
#include "gui/Application.h"

#include <QPointer>
#include <QPrintDialog>
#include <QToolButton>

namespace {

// Lines are matched with contains, so a marker may share its line with other text.
const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
const QString kOrderByMarker = QStringLiteral("/* Clausula ORDER BY */");

const QList<forms::ComponentText>& texts()
{
    using forms::TextProperty;
    static const QList<forms::ComponentText> table{
        {"B_Sair", TextProperty::Hint, {"Fechar a janela", "Cerrar la ventana", "Close the window"}},
        {"B_Localiza", TextProperty::Caption, {"&Localizar", "&Buscar", "&Search"}},
        {"B_Localiza", TextProperty::Hint, {"Localiza um registro", "Busca un registro", "Finds a record"}},
        {"b_detalhe", TextProperty::Caption, {"&Detalhes", "&Detalles", "&Details"}},
        {"b_detalhe", TextProperty::Hint,
         {"Exibir detalhes do item selecionado", "Mostrar detalles del ítem seleccionado",
          "Show details of the selected item"}},
        {"b_imprime", TextProperty::Caption, {"&Imprime", "&Imprime", "&Print"}},
        {"b_imprime", TextProperty::Hint,
         {"Imprimir os dados da consulta", "Imprimir los datos de la consulta", "Print the query data"}},
        {"b_grafico", TextProperty::Caption, {"&Gráfico", "&Gráfico", "&Chart"}},
        {"b_grafico", TextProperty::Hint,
         {"Exibir o gráfico da consulta", "Mostrar el gráfico de la consulta", "Show the query chart"}},
    };
    return table;
}

QString quotedIdentifier(const QString& name)
{
    QString inner = name;
    // Doubles each quote so the name stays a single identifier: a"b becomes "a""b", and CODIGO
    // becomes "CODIGO", keeping its exact case.
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

} // namespace

TF_Consult_Form5::TF_Consult_Form5(QWidget* parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));

    ToolButton1 = addToolDivider(QStringLiteral("ToolButton1"), 66, 8);
    // Buttons step by 65, the button width, so they sit side by side from 74 to 334.
    B_Localiza = addToolButton(QStringLiteral("B_Localiza"), 74, QStringLiteral("&Localizar"),
                               QStringLiteral("Localiza um registro"));
    b_detalhe = addToolButton(QStringLiteral("b_detalhe"), 139, QStringLiteral("&Detalhes"),
                              QStringLiteral("Exibir detalhes do item selecionado"));
    b_imprime = addToolButton(QStringLiteral("b_imprime"), 204, QStringLiteral("&Imprime"),
                              QStringLiteral("Imprimir os dados da consulta"));
    b_grafico = addToolButton(QStringLiteral("b_grafico"), 269, QStringLiteral("&Gráfico"),
                              QStringLiteral("Exibir o gráfico da consulta"));
    b_grafico->hide();

    connect(B_Localiza, &QToolButton::clicked, this, [this] { guarded([this] { B_LocalizaClick(); }); });
}

QPrintDialog& TF_Consult_Form5::PrintDialog1()
{
    if (!m_printDialog) {
        // Parented to the screen, so it is freed with it; later calls return the same dialog.
        m_printDialog = new QPrintDialog(this);
        m_printDialog->setObjectName(QStringLiteral("PrintDialog1"));
    }
    return *m_printDialog;
}

void TF_Consult_Form5::B_LocalizaClick()
{
    // With no focused control, nothing happens.
    if (QWidget* active = focusWidget())
        active->clearFocus();
}

void TF_Consult_Form5::CliqueTitulo(grid::TDBGrid& grid, int column)
{
    guarded([&] {
        // The guard object restores the cursor on every exit from the block, including the early
        // return and an error.
        gui::HourglassCursor hourglass;
        db::Query* query = grid.dataSet();
        if (!query)
            return;
        const QString field = grid.fieldName(column);
        db::SqlLines& sql = query->sql();

        int marker = -1;
        // The search runs from the end, so only the last marker line counts.
        for (int i = sql.count() - 1; i >= 0; --i) {
            if (sql.at(i).contains(kOrderByMarker)) {
                marker = i;
                break;
            }
        }
        if (marker > 0) {
            while (sql.count() > marker)
                sql.removeAt(sql.count() - 1);
        } else {
            // On the first click on a statement without markers, the WHERE marker, the ORDER BY
            // marker and the ordering are appended after its last line.
            sql.add(kWhereMarker);
        }
        sql.add(kOrderByMarker);
        sql.add(QStringLiteral("ORDER BY ") + quotedIdentifier(field));
        query->open();
    });
}

void TF_Consult_Form5::sortOnTitleClick(grid::TDBGrid& grid)
{
    // QPointer becomes null once the grid is destroyed, so a late title click does nothing. The
    // assignment replaces any earlier OnTitleClick of the grid.
    QPointer<grid::TDBGrid> target(&grid);
    grid.OnTitleClick = [this, target](int column) {
        if (target)
            CliqueTitulo(*target, column);
    };
}

void TF_Consult_Form5::applyLanguage(int language)
{
    TF_Single_Form5::applyLanguage(language);
    // Applied after the base, so this table's B_Sair hint replaces the base's.
    forms::applyTexts(this, texts(), language);
}
