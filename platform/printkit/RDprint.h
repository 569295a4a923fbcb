#pragma once

// TRDprint: the dot-matrix print component of the host's freight screen.
// A job is opened, texts are placed page by page at line and column, and
// closing the job shows the modal preview (printing from there) or prints.

#include "EscpEncoder.h"
#include "FormAlignment.h"
#include "KitMessages.h"
#include "PageModel.h"

#include <QColor>
#include <QFlags>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace printkit {

struct PrinterChoice;

// Lines per inch of the job.
enum TTamanhoQteLPP { Seis, Oito };

// The job's default pitch; columns always count in it.
enum TFonteTamanhoPadrao { S10cpp, S12cpp, S17cpp, S20cpp };

// Font options of a text. At most one pitch is taken (the first of comp10,
// comp12, comp17, comp20 that is set); no pitch means the default pitch, and
// no option at all means the default pitch with FonteEstiloPadrao.
enum class TFonteOpcao : unsigned {
    comp10 = 1,
    comp12 = 2,
    comp17 = 4,
    comp20 = 8,
    negrito = 16,
    italico = 32,
    sublinhado = 64,
};
Q_DECLARE_FLAGS(TFonte, TFonteOpcao)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFonte)

// State of the preview's print button.
enum TBotaoImprimir { Ativo, Inativo, Invisivel };

// How accented letters reach the printer: transliterated to ASCII, or kept
// with the printer switched to its PC850 table.
enum TAcentuacao { Transliterate, CodePage850 };

// Printer command family.
enum TFabricante { Epson };

struct TOpcoesPreview {
    bool Preview = true;                  // Fechar shows the preview instead of printing
    TBotaoImprimir BotaoImprimir = Ativo;
};

class TRDprint : public QObject {
    Q_OBJECT
public:
    explicit TRDprint(QObject* owner = nullptr);
    ~TRDprint() override;

    // Page format, taken when a job is opened.
    TTamanhoQteLPP TamanhoQteLPP = Seis;
    TFonteTamanhoPadrao FonteTamanhoPadrao = S10cpp;
    int TamanhoQteLinhas = 66;
    int TamanhoQteColunas = 80;
    TFonte FonteEstiloPadrao;  // style flags only; pitch flags are ignored

    // Output, taken when a job is closed or printed.
    TOpcoesPreview OpcoesPreview;
    TAcentuacao Acentuacao = Transliterate;
    TFabricante FabricanteImpressora = Epson;
    bool UsaGerenciadorImpr = true;  // through the system's print spooler
    QString reportTitle;             // job name, preview caption, PDF title
    int copies = 1;
    QString printerName;  // spooler queue; empty: the system's default printer
    QString printToFile;  // when set, printing writes the printer stream to this file instead

    // Form alignment (FormAlignment.h): kept per queue and `layoutName` (the
    // report title when empty), with the last queue chosen in the preview.
    // Read from `settingsReadOrder` (empty: `settingsFile` alone), each value
    // from the first file that holds it; changes go to `settingsFile`. An
    // empty settingsFile keeps nothing. When alignmentOverride is set it is
    // used for every queue and nothing is read.
    QString settingsFile;
    QStringList settingsReadOrder;
    QString layoutName;
    std::optional<FormAlignment> alignmentOverride;
    // The layout's alignment test page; when set, the preview offers a button
    // that prints it to the chosen queue.
    std::function<Document()> testPage;

    // Error event: number and message. Unassigned, every message but #09 is
    // shown in an error box with an OK button; #09 only ever goes here.
    std::function<void(int numero, const QString& mensagem)> OnErro;
    // What the preview says once a job reached a queue; %1 is the number of
    // pages, %2 the queue. A layout with one document per page names them.
    QString sentMessage = QStringLiteral(u"%1 página(s) enviada(s) à fila %2");

    // Starts a job on page 1. Error #01 and false while a job is open.
    bool Abrir();
    // Makes the next page current and returns its number; error #04 and -1
    // without a job.
    int NovaPagina();
    // Places `texto` beginning at line/column of the current page. Line 1 to
    // 999, column 1 to TamanhoQteColunas; elsewhere the text is dropped with
    // error #09. Error #06 without a job. The colour is accepted and ignored
    // (the printers print one colour).
    void ImpF(int linha, int coluna, const QString& texto, TFonte fonte = {}, const QColor& cor = QColor());
    // As ImpF, but the text ends at the column: it starts at column - width,
    // at least 1 (see Placement.h for the width rule). The column given is the
    // position checked.
    void ImpDireita(int linha, int coluna, const QString& texto, TFonte fonte = {},
                    const QColor& cor = QColor());
    // Ends the job; shows the preview modally when OpcoesPreview.Preview is on
    // and returns when it is closed, else prints. The job is closed whatever
    // the printing does. Error #02 without a job.
    void Fechar();

    bool aberto() const { return m_open; }
    int paginaAtual() const { return m_open ? int(m_document.pages.size()) : 0; }
    // The job being placed, or the last one closed.
    const Document& documento() const { return m_document; }

    // Sends a document to the printer (or to printToFile) as a raw ESC/P job,
    // aligned for its queue: printerName, else the spooler's default queue.
    bool imprimir(const Document& document, QString* error) const;
    // The same to the queue `queue` (empty: the default queue).
    bool imprimirNaFila(const Document& document, const QString& queue, QString* error) const;
    // The alignment that printing to `queue` uses: the override, else the one
    // kept for the queue and layout; zero for an unnamed queue.
    FormAlignment alinhamento(const QString& queue) const;
    // The store of the settings files above.
    AlignmentStore alignmentStore() const;
    // The settings key of the layout.
    QString layoutKey() const;
    // The printer stream of a document with this component's settings.
    QByteArray printerStream(const Document& document) const;
    // How texts reach the printer with this component's settings.
    Accents accents() const;

    // Called with every modal dialog of the component (the preview, an error
    // box) just before it runs. Production leaves it a no-op; a harness uses
    // it to drive the dialog.
    using ModalHook = std::function<void(QDialog&)>;
    void setModalHook(ModalHook hook);

private:
    void report(KitError error, int line = 0, int column = 0, const QString& detail = {});
    void place(int linha, int coluna, const QString& texto, TFonte fonte, bool rightAligned);
    bool printFromPreview(const QString& queue);
    PrinterChoice printerChoice();
    int runModal(QDialog& dialog);
    QWidget* ownerWidget() const;

    bool m_open = false;
    Document m_document;
    ModalHook m_modalHook;
};

}  // namespace printkit
