/*
 * Shows errors from the application's exception hook in a frameless modal dialog.
 * installErrorDialog routes each exception to the global F_Erro, or to a plain message box while
 * F_Erro is null; CreateF_Erro and FreeF_Erro create and release that single instance. Translate
 * takes the exception's text. If it contains CTB_ONLINE, it runs the accounting-inconsistency
 * screen between the kGrava and kZera blocks. Otherwise it keeps the raw text as the technical
 * message, asks the database function mensagem_erro for the text to display, applies the current
 * language and runs the dialog. The memo's context menu copies both texts to the clipboard.
 */
#include "U_Erro.h"

#include "U_ProcessarContabilizacaoInconsistencia.h"

#include "db/engine/DatabaseError.h"
#include "db/dataset/Query.h"
#include "forms/ScreenTexts.h"
#include "gui/Application.h"
#include "gui/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>

// Null until CreateF_Erro and again after FreeF_Erro; the handler set by installErrorDialog reads
// it at each exception.
TF_Erro* F_Erro = nullptr;

namespace {

const QColor kNavy(0, 0, 128);

// The :1 parameter is bound by the name "1" in Translate, and the text shown is read from the
// column mensagem.
const char* const kSqlMensagem = "select velor.pkg_erro.mensagem_erro(:1) mensagem from dual";
// Runs before the inconsistency screen; kZera runs after it, even when the screen throws.
const QString kGrava = QStringLiteral("BEGIN") + QStringLiteral("  VELOR_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;")
                       + QStringLiteral("END;");
const QString kZera = QStringLiteral("BEGIN") + QStringLiteral("  VELOR_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;")
                      + QStringLiteral("  DELETE VELOR_FIS.INCONSISTENCIA_CONTABILIZACAO;") + QStringLiteral("END;");

using forms::TextProperty;

const QList<forms::ComponentText>& texts()
{
    // The empty object name stands for the dialog itself; each row holds one text per language,
    // picked by forms::applyTexts.
    static const QList<forms::ComponentText> table{
        {{}, TextProperty::Caption, {"Mensagem", "Mensaje", "Message"}},
        {"SpeedButton1", TextProperty::Caption, {"&OK", "&OK", "&OK"}},
        {"Copiarinformaestcnicas1", TextProperty::Caption,
         {"Copiar informações técnicas", "Copiar informaciones técnicas", "Copy technical information"}},
        {"Fechar1", TextProperty::Caption, {"Fechar", "Cerrar", "Close"}},
    };
    return table;
}

// The clipboard's headers are fixed texts, in every language.
const QString kCabecalhoExibida = QStringLiteral("****** Mensagem Exibida ******");
// These headers are absent from texts(), so applyLanguage never changes them.
const QString kCabecalhoTecnica = QStringLiteral("****** Mensagem Técnica ******");

// Artwork: a white card with a navy frame, and a warning sign.
QPixmap background(QSize size)
{
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The 70-pixel band fades from light blue to white; the 2-pixel frame is inset by one pixel so
    // the pen's width stays inside the pixmap.
    QLinearGradient band(0, 0, 0, 70);
    band.setColorAt(0, QColor(222, 230, 246));
    band.setColorAt(1, Qt::white);
    p.fillRect(QRect(0, 0, size.width(), 70), band);
    p.setPen(QPen(kNavy, 2));
    p.drawRect(QRectF(1, 1, size.width() - 2, size.height() - 2));
    return pm;
}

QPixmap icon(QSize size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    // For the 53x57 icon the corners are (26.5, 4), (50, 51) and (3, 51).
    triangle.moveTo(size.width() / 2.0, 4);
    triangle.lineTo(size.width() - 3, size.height() - 6);
    triangle.lineTo(3, size.height() - 6);
    triangle.closeSubpath();
    p.fillPath(triangle, QColor(255, 204, 0));
    p.setPen(QPen(kNavy, 2));
    p.drawPath(triangle);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(28);
    f.setBold(true);
    p.setFont(f);
    // The "!" is centred in a rect from y 14 down to 14 pixels above the triangle's base line, 51.
    p.drawText(QRect(0, 14, size.width(), size.height() - 20), Qt::AlignCenter, QStringLiteral("!"));
    return pm;
}

// The memo's lines as the framework reads them: a last empty line does not count.
QStringList memoLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    // "a\nb\n" gives a and b; an empty text gives no lines at all.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

QString errorMessage(const std::exception& E)
{
    // Database errors give their message(); any other exception gives what() decoded as UTF-8.
    if (const auto* dbError = dynamic_cast<const db::DatabaseError*>(&E))
        return dbError->message();
    return QString::fromUtf8(E.what());
}

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setFixedSize(479, 208);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    // Created first, Image1 lies beneath the widgets created after it and serves as the whole
    // dialog's background.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setPixmap(background(QSize(479, 208)));

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setPixmap(icon(QSize(53, 57)));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette memoPal = Memo1->palette();
    memoPal.setColor(QPalette::Text, kNavy);
    memoPal.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(memoPal);
    // The custom policy lets the right-click open PopupMenu1 through the lambda below instead of
    // the edit's own menu.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    // The button never takes focus, so keyboard focus stays in the memo.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    QFont bold = font;
    bold.setBold(true);
    SpeedButton1->setFont(bold);
    QPalette buttonPal = SpeedButton1->palette();
    buttonPal.setColor(QPalette::ButtonText, kNavy);
    SpeedButton1->setPalette(buttonPal);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = new QAction(QStringLiteral("Copiar informações técnicas"), this);
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = new QAction(QStringLiteral("Fechar"), this);
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // WindowShortcut makes Return and Enter trigger Fechar1 while the dialog is the active window,
    // once the action is added to the dialog below.
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    PopupMenu1->addAction(Copiarinformaestcnicas1);
    PopupMenu1->addAction(Fechar1);
    addAction(Fechar1);  // Enter closes the dialog while it is shown

    Memo1->setFocus();

    auto& app = gui::LibraryApplication::instance();
    connect(SpeedButton1, &QToolButton::clicked, this, [this, &app] { app.guard(this, [this] { SpeedButton1Click(); }); });
    connect(Fechar1, &QAction::triggered, this, [this, &app] { app.guard(this, [this] { SpeedButton1Click(); }); });
    connect(Copiarinformaestcnicas1, &QAction::triggered, this,
            [this, &app] { app.guard(this, [this] { Copiarinformaestcnicas1Click(); }); });
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->exec(Memo1->mapToGlobal(pos)); });
}

void TF_Erro::Translate(QObject*, const std::exception& E)
{
    const QString message = errorMessage(E);
    if (message.contains(QLatin1String("CTB_ONLINE"))) {
        processarContabilizacao();
        return;
    }
    // Kept for the clipboard text; the CTB_ONLINE path never sets it.
    sMensagemTecnica = message;
    {
        // The query lives in its own block, so it is destroyed before exec() starts the modal
        // loop.
        db::Query query;
        query.sql().add(QString::fromUtf8(kSqlMensagem));
        query.paramByName(QStringLiteral("1")).setAsString(message);
        query.open();
        mostrarMensagem(query.fieldByName(QStringLiteral("mensagem")).asString());
    }
    applyLanguage(forms::currentLanguage());
    Memo1->setFocus();
    exec();
}

void TF_Erro::mostrarMensagem(const QString& message)
{
    QString text = message;
    // CRLF is replaced before lone CR, so "a\r\nb\rc" gives "a\nb\nc"; the other order would turn
    // each CRLF into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Memo1->setPlainText(text);
}

void TF_Erro::processarContabilizacao()
{
    {
        db::Query grava;
        grava.sql().add(kGrava);
        grava.execSQL();
    }
    // The failure is held so that kZera runs whatever happened to the screen, and is then
    // rethrown.
    std::exception_ptr failure;
    QPointer<TF_ProcessarContabilizacaoInconsistencia> screen;
    try {
        screen = new TF_ProcessarContabilizacaoInconsistencia();
        gui::LibraryApplication::instance().addForm(screen);
        screen->Q_Inconsistencia.close();
        screen->Q_Inconsistencia.open();
        // The screen opens only when the inconsistency query returns rows.
        if (!screen->Q_Inconsistencia.isEmpty())
            screen->exec();
    } catch (...) {
        failure = std::current_exception();
    }
    // The QPointer is null if the screen was already deleted, so deleteLater is called only on a
    // live object.
    if (screen)
        screen->deleteLater();  // released once the current event is done
    {
        db::Query zera;
        zera.sql().add(kZera);
        zera.execSQL();
    }
    if (failure)
        std::rethrow_exception(failure);
}

void TF_Erro::SpeedButton1Click()
{
    accept();
}

QString TF_Erro::informacoesTecnicas() const
{
    QString memo;
    for (const QString& line : memoLines(Memo1->toPlainText()))
        memo += line + QStringLiteral("\r\n");
    // Memo "Erro X" with technical text "T" yields the first header, "Erro X" followed by three
    // CRLFs, then the second header and "T", each line ended by CRLF.
    const QStringList lines{kCabecalhoExibida, memo, QString(), kCabecalhoTecnica, sMensagemTecnica};
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

void TF_Erro::keyPressEvent(QKeyEvent* event)
{
    // Only OK closes the dialog: Esc is no way out.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    QApplication::clipboard()->setText(informacoesTecnicas());
}

void TF_Erro::applyLanguage(int language)
{
    forms::applyTexts(this, texts(), language);
}

void CreateF_Erro()
{
    // A second call keeps the existing dialog.
    if (F_Erro)
        return;
    F_Erro = new TF_Erro();
    gui::LibraryApplication::instance().addForm(F_Erro);
}

void FreeF_Erro()
{
    TF_Erro* dialog = F_Erro;
    // F_Erro is null before the delete runs, so from then on the handler shows the message box.
    F_Erro = nullptr;
    delete dialog;
}

void installErrorDialog()
{
    // The handler runs for each exception the application reports, with the sender passed on to
    // Translate.
    gui::LibraryApplication::instance().setOnException([](QObject* sender, const std::exception& error) {
        if (F_Erro)
            F_Erro->Translate(sender, error);
        else
            gui::messageBox(gui::MessageKind::Error, errorMessage(error));
    });
}
