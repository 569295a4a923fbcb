/*
 * Helper routines shared by screens. The database lookups each open a throw-away query on the
 * "Data_Base" alias through newQuery. ExportarGrid chains EscolherArquivoExportacao, which asks
 * for a path and confirms overwriting, with ExportarGridParaArquivo, which picks the writer by
 * extension and shows progress for large sheets. ValidarPeriodo checks a date range and reports
 * the first rule it fails.
 */
#include "SharedRoutines.h"

#include "db/engine/DatabaseError.h"
#include "db/dataset/Query.h"
#include "gui/Application.h"
#include "gui/Dialogs.h"
#include "spreadsheet/SheetSource.h"
#include "spreadsheet/XlsWriter.h"
#include "spreadsheet/XlsxWriter.h"

#include <QApplication>
#include <QFileInfo>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QWidget>

#include <memory>
#include <stdexcept>

namespace {

// The caller's unique_ptr frees the query when it goes out of scope, also when an exception is
// thrown.
std::unique_ptr<db::Query> newQuery(const QString& sql)
{
    auto q = std::make_unique<db::Query>(QStringLiteral("Data_Base"));
    q->sql().setText(sql);
    return q;
}

// Rows from which an export shows a progress window.
constexpr qsizetype kProgressFromRows = 2000;

} // namespace

QString NomeEmpresa(double Codigo)
{
    // Zero or negative means all companies, and no query runs.
    if (Codigo <= 0)
        return QStringLiteral("<Todas>");
    auto q = newQuery(QStringLiteral("select RAZAO_SOCIAL NOME from VELOR_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    q->paramByName(QStringLiteral("empresa")).setAsFloat(Codigo);
    q->open();
    QString name = q->fieldByName(QStringLiteral("NOME")).asString();
    // Only a–z are raised, by subtracting 32; accented letters stay as they are: "João" becomes
    // "JOãO".
    for (QChar& c : name)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return name;
}

QVariant ValorConfiguracao(const QString& Coluna)
{
    // Only a plain column name can reach the statement.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*$"));
    if (!plainName.match(Coluna).hasMatch())
        throw db::DatabaseError(QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(Coluna));
    auto q = newQuery(QStringLiteral("SELECT ") + Coluna + QStringLiteral(" FROM VELOR.CONFIG_VELOR"));
    q->open();
    if (q->isEmpty())
        return QVariant();
    // First column of the first row.
    return q->field(0).value();
}

QVariant EmpresaAtual()
{
    auto q = newQuery(QStringLiteral("select VELOR.PKG_VELOR.Get_Empresa EMPRESA from dual"));
    q->open();
    // The result is made a qlonglong so the variant holds an integer.
    return QVariant(qlonglong(q->fieldByName(QStringLiteral("EMPRESA")).asInteger()));
}

double DataHoraServidor()
{
    auto q = newQuery(QStringLiteral("select SYSDATE \"Data\" from DUAL"));
    q->open();
    // asDateTime returns the date and time as a double day count.
    return q->fieldByName(QStringLiteral("Data")).asDateTime();
}

QString EscolherArquivoExportacao()
{
    const QString path = gui::saveFileName(QStringLiteral("Exportar dados do grid"),
                                           QStringLiteral("Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS"),
                                           QStringLiteral("Null"));
    if (path.isEmpty())
        return {};
    // An existing file needs an explicit Yes; any other answer returns empty, the same as a
    // cancelled dialog.
    if (QFileInfo::exists(path)
        && gui::messageBox(gui::MessageKind::Question, QStringLiteral("Arquivo já existe. Deseja substituí-lo?"))
               != gui::Answer::Yes)
        return {};
    return path;
}

void ExportarGridParaArquivo(const spreadsheet::SheetSource& Grid, const QString& path)
{
    // "out.xlsx" gives ".XLSX" and "a.Xls" gives ".XLS". A path with no suffix gives "." and is
    // refused.
    const QString ext = QStringLiteral(".") + QFileInfo(path).suffix().toUpper();
    const bool xls = ext == QLatin1String(".XLS");
    if (!xls && ext != QLatin1String(".XLSX"))
        throw std::runtime_error("Extensão de arquivo não suportada!");

    gui::HourglassCursor hourglass;
    const spreadsheet::Sheet sheet = Grid.toSheet();
    std::unique_ptr<QProgressDialog> progress;
    // A progress window exists only for 2000 rows or more and only when the library application
    // has a window; otherwise report does nothing.
    if (sheet.rows.size() >= kProgressFromRows && gui::LibraryApplication::instance().hasWindow()) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Exportando o grid para %1...")
                                                         .arg(QFileInfo(path).fileName()),
                                                     QString(), 0, int(sheet.rows.size()));
        progress->setWindowTitle(QStringLiteral("Exportar dados do grid"));
        progress->setWindowModality(Qt::ApplicationModal);
        // The window appears only if the export is still running after 300 ms.
        progress->setMinimumDuration(300);
    }
    const spreadsheet::Progress report = [&](qsizetype written, qsizetype) {
        // The bar moves at written counts that are multiples of 500 and at the final count. For
        // 2345 rows that is 500, 1000, 1500, 2000 and 2345.
        if (progress && (written % 500 == 0 || written == qsizetype(sheet.rows.size())))
            progress->setValue(int(written));
    };
    if (xls)
        spreadsheet::writeXls(sheet, path, report);
    else
        spreadsheet::writeXlsx(sheet, path, report);
}

void ExportarGrid(const spreadsheet::SheetSource& Grid)
{
    const QString path = EscolherArquivoExportacao();
    if (path.isEmpty())
        return;
    ExportarGridParaArquivo(Grid, path);
    gui::messageBox(gui::MessageKind::Information, QStringLiteral("Exportação do grid concluída."));
}

// Checks in this order: a missing start, a missing end, then a reversed range. A date of zero or
// less counts as not given. For a reversed range the focus goes to the start edit; equal dates
// pass.
bool ValidarPeriodo(QWidget* EditInicial, QWidget* EditFinal, double DataInicial, double DataFinal)
{
    auto fail = [](const char* text, QWidget* focus) {
        gui::messageBox(gui::MessageKind::Warning, QString::fromUtf8(text));
        if (focus)
            focus->setFocus();
        return false;
    };
    if (DataInicial <= 0)
        return fail("ATENÇÃO: É necessário informar a data inicial.", EditInicial);
    if (DataFinal <= 0)
        return fail("ATENÇÃO: É necessário informar a data final.", EditFinal);
    if (DataFinal < DataInicial)
        return fail("ATENÇÃO: A data final deve ser maior ou igual a data inicial.", EditInicial);
    return true;
}
