// Qt's own dialogs speak the language of the switcher: Brazilian Portuguese
// by default, Spanish and English when chosen.
#include "lang/QtTranslations.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The texts of the file dialog's labels and buttons, as the user sees them.
QStringList fileDialogTexts()
{
    // DontUseNativeDialog makes Qt build the dialog from its own widgets, so the labels and
    // buttons exist as children whose texts can be read.
    QFileDialog dialog(nullptr, QStringLiteral("Abrir"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text().remove(u'&');
    for (const QPushButton* button : dialog.findChild<QDialogButtonBox*>()->findChildren<QPushButton*>())
        texts << button->text().remove(u'&');
    return texts;
}

QString messageBoxButton(QMessageBox::StandardButton which)
{
    // All four standard buttons are added so any of them can be looked up by button().
    QMessageBox box(QMessageBox::Question, QStringLiteral("Velor"), QStringLiteral("?"),
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    return box.button(which)->text().remove(u'&');
}

TEST(QtTranslations, FileDialogAndMessageBoxFollowTheLanguage)
{
    const struct {
        int language;
        const char* lookIn;
        const char* fileName;
        const char* cancel;
        const char* yes;
    } cases[] = {
        {1, "Procurar em:", "Nome do arquivo:", "Cancelar", "Sim"},
        {3, "Look in:", "File name:", "Cancel", "Yes"},
        {2, nullptr, nullptr, "Cancelar", "Sí"},
        {7, "Procurar em:", "Nome do arquivo:", "Cancelar", "Sim"},  // unknown: the designed language
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // A false return means the Qt translations could not be loaded, which the message names as
        // a missing package.
        ASSERT_TRUE(lang::useQtTranslations(c.language)) << "is qt6-translations-l10n installed?";
        const QStringList texts = fileDialogTexts();
        // The labels are only compared when the case provides them.
        if (c.lookIn) {
            EXPECT_TRUE(texts.contains(QString::fromUtf8(c.lookIn))) << texts.join(" | ").toStdString();
            EXPECT_TRUE(texts.contains(QString::fromUtf8(c.fileName))) << texts.join(" | ").toStdString();
        }
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.cancel))) << texts.join(" | ").toStdString();
        EXPECT_EQ(messageBoxButton(QMessageBox::Cancel), QString::fromUtf8(c.cancel));
        EXPECT_EQ(messageBoxButton(QMessageBox::Yes), QString::fromUtf8(c.yes));
    }
    // Puts language 1 back so later tests see the default texts.
    lang::useQtTranslations(1);
}

}  // namespace
