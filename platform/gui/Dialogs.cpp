/*
 * Both entry points first ask the process-wide answerer and, when it returns a value, use that
 * value instead of any dialog. Otherwise messageBox shows a QMessageBox with framework buttons, or
 * writes the text to stderr when the process has no QApplication. saveFileName turns the
 * framework's pipe-separated filter into Qt name filters, shows a save dialog with no overwrite
 * prompt, and may append an extension to the chosen name.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include <cstdio>

namespace gui {

namespace {

// A function-local static, so the answerer exists at its first use whatever the order of static
// initialisation.
DialogAnswerer& answerer()
{
    static DialogAnswerer a;
    return a;
}

QString defaultCaption()
{
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Velor") : name;
}

} // namespace

// Replaces any earlier answerer; an empty function turns the seam off again.
void setDialogAnswerer(DialogAnswerer a)
{
    answerer() = std::move(a);
}

Answer messageBox(MessageKind kind, const QString& text, const QString& caption)
{
    if (answerer()) {
        // An answerer that returns nullopt lets the call fall through to the real dialog.
        if (auto a = answerer()({DialogRequest::Message, kind, text, caption}))
            return a->answer;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // No window system in this process: the message goes to the error
        // stream and the default answer stands.
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        // Without a dialog, questions count as answered Yes and every other kind as Ok.
        return kind == MessageKind::Question ? Answer::Yes : Answer::Ok;
    }
    QMessageBox box;
    box.setWindowTitle(caption.isEmpty() ? defaultCaption() : caption);
    box.setText(text);
    switch (kind) {
    case MessageKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageKind::Error: box.setIcon(QMessageBox::Critical); break;
    case MessageKind::Information: box.setIcon(QMessageBox::Information); break;
    case MessageKind::Question: box.setIcon(QMessageBox::Question); break;
    }
    if (kind == MessageKind::Question) {
        // Custom buttons carry the framework's captions; any outcome other than a click on Sim
        // counts as No.
        QPushButton* yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
        box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.exec();
        return box.clickedButton() == yes ? Answer::Yes : Answer::No;
    }
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
    return Answer::Ok;
}

QString saveFileName(const QString& title, const QString& filter, const QString& defaultExt)
{
    if (answerer()) {
        // The request reuses the message fields: `text` carries the title and `caption` the
        // filter. An explicit Cancel gives an empty name, as does an empty fileName.
        if (auto a = answerer()({DialogRequest::SaveFile, MessageKind::Information, title, filter}))
            return a->answer == Answer::Cancel ? QString() : a->fileName;
    }
    // "Desc|*.ext|Desc|*.ext" -> Qt's "Desc (*.ext)" entries.
    const QStringList parts = filter.split(u'|');
    QStringList entries, extensions;
    // Parts are read in description/pattern pairs, and an odd trailing part is ignored. For
    // example, "Planilha|*.xlsx" becomes "Planilha (*.xlsx)" with the extension "xlsx".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString pattern = parts[i + 1];
        QString desc = parts[i];
        // A description that already names its pattern is rebuilt. For example, "Excel (*.XLS)"
        // with "*.XLS" becomes "Excel (*.xls *.XLS)", so both letter cases match.
        if (!desc.contains(pattern, Qt::CaseInsensitive))
            desc += QStringLiteral(" (%1)").arg(pattern);
        else
            desc = QStringLiteral("%1 (%2 %3)").arg(desc.section(u'(', 0, 0).trimmed(), pattern.toLower(), pattern);
        entries << desc;
        extensions << pattern.section(u'.', 1).toLower();
    }
    QFileDialog dlg(nullptr, title);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setNameFilters(entries);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);  // the caller asks its own question
    if (!entries.isEmpty())
        dlg.selectNameFilter(entries.first());
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    QString name = dlg.selectedFiles().first();
    // A name typed without extension takes the selected type's extension.
    if (!defaultExt.isEmpty() && QFileInfo(name).suffix().isEmpty()) {
        // The index is -1 when the dialog reports a filter that is not among the built entries,
        // and the name is then left as typed.
        const int idx = int(entries.indexOf(dlg.selectedNameFilter()));
        if (idx >= 0 && !extensions[idx].isEmpty())
            name += u'.' + extensions[idx];
    }
    return name;
}

} // namespace gui
