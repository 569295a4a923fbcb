#pragma once

#include <QDialog>
#include <QString>

#include <exception>

class QLabel;
class QMenu;
class QAction;
class QPlainTextEdit;
class QToolButton;

// The library's error dialog. Translate handles every error that escapes a
// library screen: an ordinary error is shown as the message the database
// gives for it; an error of the online accounting posting (its text holds
// "CTB_ONLINE") records, lists and clears the accounting inconsistencies.
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    QString sMensagemTecnica;  // raw message of the last ordinary error shown

    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copiarinformaestcnicas1 = nullptr;
    QAction* Fechar1 = nullptr;

    // Shows `E` (Sender is not read). Errors of the message lookup, of the
    // recording and of the clearing blocks leave it; see the accounting path
    // for the order.
    void Translate(QObject* Sender, const std::exception& E);

    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

    // The clipboard text: both headers, the memo's lines and the raw message,
    // every line ended by CR LF.
    QString informacoesTecnicas() const;

    void applyLanguage(int language);

protected:
    // Esc does nothing: the dialog closes only with OK (the button, or Enter).
    void keyPressEvent(QKeyEvent* event) override;

private:
    void mostrarMensagem(const QString& message);
    void processarContabilizacao();
};

// The shared instance, created at library start and freed by LibExit.
extern TF_Erro* F_Erro;
// Creates F_Erro as an application form (owned by the library application).
void CreateF_Erro();
// Clears the reference and frees the dialog.
void FreeF_Erro();
// Points the library application's exception event at F_Erro->Translate.
// With F_Erro freed, the framework's error box shows the error instead.
void installErrorDialog();

// The raw text of an error: a database error's message, else what().
QString errorMessage(const std::exception& E);
