#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace gui {

enum class MessageKind { Warning, Error, Information, Question };
enum class Answer { Ok, Yes, No, Cancel };

// Message boxes of the framework: warnings, errors and information with an
// OK button, questions with "Sim" and "Não". The caption is the application
// title unless given.
Answer messageBox(MessageKind kind, const QString& text, const QString& caption = {});

// Save dialog. `filter` uses the framework's "Name|*.ext|Name|*.ext" form;
// the first entry is preselected. `defaultExt` is appended (with a dot) to a
// name typed without extension. Empty result: the user gave up.
QString saveFileName(const QString& title, const QString& filter, const QString& defaultExt);

// One seam for every modal dialog of the framework: when an answerer is set,
// it is asked first and a returned value stands for the user's answer; the
// dialog is shown only when it returns nothing. Production sets none; tests
// and scripted runs answer through it.
struct DialogRequest {
    enum Kind { Message, SaveFile } kind = Message;
    MessageKind messageKind = MessageKind::Information;
    QString text;     // message text, or the save dialog's title
    QString caption;  // message caption, or the save dialog's filter
};
struct DialogAnswer {
    Answer answer = Answer::Ok;
    QString fileName;  // for SaveFile: empty means cancelled
};
using DialogAnswerer = std::function<std::optional<DialogAnswer>(const DialogRequest&)>;
void setDialogAnswerer(DialogAnswerer answerer);

} // namespace gui
