/*
 * Implements the print component's job cycle. Abrir builds a fresh Document from the page-format
 * properties, ImpF and ImpDireita add styled text to the last page through place, and Fechar runs
 * the modal preview or prints at once. Printing aligns the document for its target queue, encodes
 * it as ESC/P, and writes it to printToFile or to a spooler queue. Errors pass through report, and
 * every modal dialog passes through runModal so that the modal hook sees it first.
 */
#include "RDprint.h"

#include "FileSink.h"
#include "Placement.h"
#include "PreviewDialog.h"
#include "SpoolerSink.h"

#include <QMessageBox>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace printkit {

namespace {

// Highest line that place accepts; lines are not checked against TamanhoQteLinhas, while columns
// are checked against the format's column count.
constexpr int maxLine = 999;

// Any value outside the four cases falls back to 10 cpi.
Pitch toPitch(TFonteTamanhoPadrao p)
{
    switch (p) {
    case S10cpp: return Pitch::Cpi10;
    case S12cpp: return Pitch::Cpi12;
    case S17cpp: return Pitch::Cpi17;
    case S20cpp: return Pitch::Cpi20;
    }
    return Pitch::Cpi10;
}

// Flags are tested from comp10 to comp20, so when several are set the first wins: comp12|comp17
// gives 12 cpi. No pitch flag gives nullopt, and the caller uses the job's default pitch.
std::optional<Pitch> ownPitch(TFonte f)
{
    if (f & TFonteOpcao::comp10)
        return Pitch::Cpi10;
    if (f & TFonteOpcao::comp12)
        return Pitch::Cpi12;
    if (f & TFonteOpcao::comp17)
        return Pitch::Cpi17;
    if (f & TFonteOpcao::comp20)
        return Pitch::Cpi20;
    return std::nullopt;
}

// Only the bold, italic and underline flags become style; pitch bits are ignored here.
TextStyle styleOf(TFonte f)
{
    TextStyle s;
    if (f & TFonteOpcao::negrito)
        s |= StyleFlag::Bold;
    if (f & TFonteOpcao::italico)
        s |= StyleFlag::Italic;
    if (f & TFonteOpcao::sublinhado)
        s |= StyleFlag::Underline;
    return s;
}

}  // namespace

// A no-op hook from the start lets runModal call m_modalHook without checking it.
TRDprint::TRDprint(QObject* owner) : QObject(owner), m_modalHook([](QDialog&) {}) {}

TRDprint::~TRDprint() = default;

void TRDprint::setModalHook(ModalHook hook)
{
    // An empty hook is replaced by a no-op for the same reason.
    m_modalHook = hook ? std::move(hook) : ModalHook([](QDialog&) {});
}

int TRDprint::runModal(QDialog& dialog)
{
    m_modalHook(dialog);
    return dialog.exec();
}

QWidget* TRDprint::ownerWidget() const
{
    // Dialogs are owned by the parent's top-level window, and only when the parent is a widget;
    // otherwise they have no owner.
    auto* w = qobject_cast<QWidget*>(parent());
    return w ? w->window() : nullptr;
}

void TRDprint::report(KitError error, int line, int column, const QString& detail)
{
    const QString message = kitMessage(error, line, column, detail);
    // An assigned OnErro takes every error, InvalidPosition included, and no box is shown.
    if (OnErro) {
        OnErro(int(error), message);
        return;
    }
    // Without OnErro, a bad position is silent: the text is dropped with no box.
    if (error == KitError::InvalidPosition)
        return;
    QMessageBox box(QMessageBox::Critical, reportTitle.isEmpty() ? QStringLiteral("Erro") : reportTitle,
                    message, QMessageBox::Ok, ownerWidget());
    box.setObjectName(QStringLiteral("caixaErro"));
    runModal(box);
}

bool TRDprint::Abrir()
{
    if (m_open) {
        report(KitError::AlreadyOpen);
        return false;
    }
    // Resetting discards the last closed job, so documento() no longer returns it.
    m_document = Document();
    m_document.title = reportTitle;
    m_document.copies = copies;
    m_document.format.spacing = TamanhoQteLPP == Oito ? LineSpacing::EightPerInch : LineSpacing::SixPerInch;
    m_document.format.defaultPitch = toPitch(FonteTamanhoPadrao);
    m_document.format.lines = TamanhoQteLinhas;
    m_document.format.columns = TamanhoQteColunas;
    // The job opens with page 1 in place, so place can always use pages.back().
    m_document.pages.emplace_back();
    m_open = true;
    return true;
}

int TRDprint::NovaPagina()
{
    if (!m_open) {
        report(KitError::NewPageWithoutJob);
        return -1;
    }
    m_document.pages.emplace_back();
    // Returns the page count after adding, which is the new page's number: Abrir and then one
    // NovaPagina gives 2.
    return int(m_document.pages.size());
}

void TRDprint::place(int linha, int coluna, const QString& texto, TFonte fonte, bool rightAligned)
{
    if (!m_open) {
        report(KitError::PrintWithoutJob);
        return;
    }
    // The column limit comes from the format copied at Abrir, so changing TamanhoQteColunas during
    // a job has no effect on it.
    if (linha < 1 || linha > maxLine || coluna < 1 || coluna > m_document.format.columns) {
        report(KitError::InvalidPosition, linha, coluna);
        return;
    }
    const Pitch defaultPitch = m_document.format.defaultPitch;
    const std::optional<Pitch> pitch = ownPitch(fonte);
    PlacedText t;
    t.line = linha;
    // rightAlignedStart gets the text length, the job's default pitch and the text's own pitch, if
    // any, to find the start column.
    t.column = rightAligned ? rightAlignedStart(coluna, int(texto.size()), defaultPitch, pitch) : coluna;
    t.text = texto;
    t.pitch = pitch.value_or(defaultPitch);
    // A font of zero takes FonteEstiloPadrao; any option, even a pitch flag alone, replaces it:
    // comp17 by itself prints plain text.
    t.style = styleOf(fonte ? fonte : FonteEstiloPadrao);
    m_document.pages.back().place(std::move(t));
}

void TRDprint::ImpF(int linha, int coluna, const QString& texto, TFonte fonte, const QColor&)
{
    place(linha, coluna, texto, fonte, false);
}

void TRDprint::ImpDireita(int linha, int coluna, const QString& texto, TFonte fonte, const QColor&)
{
    place(linha, coluna, texto, fonte, true);
}

void TRDprint::Fechar()
{
    if (!m_open) {
        report(KitError::CloseWithoutJob);
        return;
    }
    // The job is closed before the preview or the printing, so it ends whatever they do.
    m_open = false;
    if (OpcoesPreview.Preview) {
        const PrintButton button = OpcoesPreview.BotaoImprimir == Ativo     ? PrintButton::Enabled
                                   : OpcoesPreview.BotaoImprimir == Inativo ? PrintButton::Disabled
                                                                            : PrintButton::Hidden;
        // The print callback reads shown, which is set just after construction; the callback can
        // only run once the dialog is running.
        PreviewDialog* shown = nullptr;
        PreviewDialog preview(
            m_document, button,
            [this, &shown] {
                // Queue order: the preview's choice, then printerName, then the spooler's default
                // when not printing to a file.
                QString queue = shown->selectedQueue();
                if (queue.isEmpty())
                    queue = printerName;
                if (printToFile.isEmpty() && queue.isEmpty())
                    queue = defaultPrinterQueue();  // named in the status line; none: printing says why
                // The status line is set only after printing to a queue; printing to a file leaves
                // it unchanged.
                if (printFromPreview(queue) && printToFile.isEmpty())
                    shown->setStatus(sentMessage.arg(m_document.pages.size()).arg(queue));
            },
            ownerWidget());
        shown = &preview;
        // With printToFile set, the preview is given no printer choice.
        if (printToFile.isEmpty())
            preview.setPrinterChoice(printerChoice());
        runModal(preview);
        return;
    }
    printFromPreview(printerName);
}

PrinterChoice TRDprint::printerChoice()
{
    PrinterChoice choice;
    QString error;
    // When the listing fails, its reason goes to unavailable and the queue list is used as it came
    // back.
    if (!listPrinterQueues(&choice.queues, &error))
        choice.unavailable = error;
    const AlignmentStore store = alignmentStore();
    const QString remembered = store.lastQueue(layoutKey());
    auto listed = [&](const QString& name) {
        return std::any_of(choice.queues.begin(), choice.queues.end(),
                           [&](const PrinterQueue& q) { return q.name == name; });
    };
    // Preselection order: the remembered queue if it is still listed, else printerName even if it
    // is not listed, else the listed default queue.
    if (!remembered.isEmpty() && listed(remembered))
        choice.preselected = remembered;
    else if (!printerName.isEmpty())
        choice.preselected = printerName;
    else
        for (const PrinterQueue& q : choice.queues)
            if (q.isDefault)
                choice.preselected = q.name;
    choice.alignment = [this](const QString& queue) { return alinhamento(queue); };
    // With an override there is no save callback, so the preview cannot store an alignment.
    if (!alignmentOverride)
        choice.saveAlignment = [this](const QString& queue, const FormAlignment& a, QString* error) {
            return alignmentStore().setAlignment(queue, layoutKey(), a, error);
        };
    // The test-page button is offered only when testPage is set; its failures are reported as
    // output errors.
    if (testPage)
        choice.printTestPage = [this](const QString& queue) {
            QString error;
            if (!imprimirNaFila(testPage(), queue, &error))
                report(KitError::OutputFailed, 0, 0, error);
        };
    choice.runModal = [this](QDialog& dialog) { return runModal(dialog); };
    return choice;
}

bool TRDprint::printFromPreview(const QString& queue)
{
    QString error;
    if (!imprimirNaFila(m_document, queue, &error)) {
        report(KitError::OutputFailed, 0, 0, error);
        return false;
    }
    // The last queue is remembered only for preview printing to a named queue with a settings
    // file; a failed save is reported, but the print still counts as done.
    if (OpcoesPreview.Preview && printToFile.isEmpty() && !settingsFile.isEmpty() && !queue.isEmpty()
        && !alignmentStore().setLastQueue(layoutKey(), queue, &error))
        report(KitError::SettingsNotSaved, 0, 0, error);
    return true;
}

Accents TRDprint::accents() const
{
    return Acentuacao == CodePage850 ? Accents::CodePage850 : Accents::Transliterate;
}

QByteArray TRDprint::printerStream(const Document& document) const
{
    return encodeEscp(document, accents());
}

QString TRDprint::layoutKey() const
{
    return layoutName.isEmpty() ? reportTitle : layoutName;
}

AlignmentStore TRDprint::alignmentStore() const
{
    // An empty read order gives a store over settingsFile alone.
    if (settingsReadOrder.isEmpty())
        return AlignmentStore(settingsFile);
    return AlignmentStore(fileio::SettingsFiles{settingsReadOrder, settingsFile});
}

FormAlignment TRDprint::alinhamento(const QString& queue) const
{
    if (alignmentOverride)
        return *alignmentOverride;
    // An unnamed queue has no stored alignment, so it gets the zero alignment.
    if (queue.isEmpty())
        return {};
    return alignmentStore().alignment(queue, layoutKey());
}

bool TRDprint::imprimir(const Document& document, QString* error) const
{
    return imprimirNaFila(document, printerName, error);
}

bool TRDprint::imprimirNaFila(const Document& document, const QString& queue, QString* error) const
{
    const QString title = document.title.isEmpty() ? QStringLiteral("RDprint") : document.title;
    if (!printToFile.isEmpty()) {
        // A file job looks up its alignment by the queue as given, so an empty queue gets the zero
        // alignment unless an override is set.
        const QByteArray bytes = printerStream(alignDocument(document, alinhamento(queue)).document);
        FileSink sink(printToFile);
        return sendToSink(sink, title, bytes, error);
    }
    // Without the spooler the original wrote to a port; this kit always goes
    // through the spooler, as a raw job.
    const QString target = queue.isEmpty() ? defaultPrinterQueue() : queue;
    // The default queue is resolved first so that the alignment comes from the queue that prints;
    // if there is no default, target stays empty and the sink reports it at begin.
    const QByteArray bytes = printerStream(alignDocument(document, alinhamento(target)).document);
    SpoolerSink sink(target);
    return sendToSink(sink, title, bytes, error);
}

}  // namespace printkit
