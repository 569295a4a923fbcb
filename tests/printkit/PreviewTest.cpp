/*
 * Drives the print preview from both sides: the dialog's page label, navigation, print and close
 * buttons, and the pixels that PageView and paintPage produce. The pixel tests place one text on a
 * small document and look for dark pixels where its line and column should fall. They assume 96
 * dots per inch at 100 percent zoom, a 16-pixel frame around the page and six lines per inch.
 * Grabbed images are saved under test::outputDir so a person can look at them.
 */
#include "TestSupport.h"

#include "printkit/PagePainter.h"
#include "printkit/PreviewDialog.h"

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>

using namespace printkit;

namespace {

// True when the image has a dark pixel inside the rectangle.
bool hasInk(const QImage& image, const QRect& r)
{
    // The loops clamp the rectangle to the image, so a rectangle partly off the image checks only
    // its visible part. A gray value below 110 counts as ink.
    for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
            if (qGray(image.pixel(x, y)) < 110)
                return true;
    return false;
}

TEST(Preview, ShowsThePagesAndSavesAPicture)
{
    const Document doc = test::sampleFreightJob();
    int printed = 0;
    // The print callback only counts clicks, so the test can tell that printing ran exactly once
    // without needing a printer.
    PreviewDialog dialog(doc, PrintButton::Enabled, [&] { ++printed; });
    dialog.show();

    auto* label = dialog.findChild<QLabel*>("rotuloPagina");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QString::fromUtf8("Página 1 de 2"));
    // "Página 1 de 2" comes from the two pages of the sample job. The previous-page button stays
    // off while the first page is shown.
    EXPECT_FALSE(dialog.findChild<QPushButton*>("botaoAnterior")->isEnabled());

    const QString png = test::outputDir() + "/printkit-preview.png";
    ASSERT_TRUE(dialog.grab().save(png));
    EXPECT_FALSE(QImage(png).isNull());

    dialog.findChild<QPushButton*>("botaoProxima")->click();
    EXPECT_EQ(dialog.currentPage(), 2);
    EXPECT_EQ(label->text(), QString::fromUtf8("Página 2 de 2"));
    EXPECT_FALSE(dialog.findChild<QPushButton*>("botaoProxima")->isEnabled());
    dialog.findChild<QPushButton*>("botaoPrimeira")->click();
    EXPECT_EQ(dialog.currentPage(), 1);

    dialog.findChild<QPushButton*>("botaoImprimir")->click();
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(dialog.isVisible()) << "printing leaves the preview open";
    dialog.findChild<QPushButton*>("botaoFechar")->click();
    EXPECT_FALSE(dialog.isVisible());
}

TEST(Preview, PrintButtonFollowsItsOption)
{
    const Document doc = test::sampleFreightJob();
    const struct {
        PrintButton option;
        bool enabled;
        bool hidden;
    } cases[] = {{PrintButton::Enabled, true, false},
                 {PrintButton::Disabled, false, false},
                 {PrintButton::Hidden, false, true}};
    for (const auto& c : cases) {
        PreviewDialog dialog(doc, c.option, {});
        auto* b = dialog.findChild<QPushButton*>("botaoImprimir");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->isEnabled(), c.enabled);
        EXPECT_EQ(b->isHidden(), c.hidden);
    }
}

// Each text is drawn at its line and default-pitch column, at any zoom.
TEST(Preview, TextsStandAtTheirLineAndColumn)
{
    Document doc;
    doc.format.defaultPitch = Pitch::Cpi17;
    doc.format.lines = 12;
    doc.format.columns = 140;
    doc.pages.resize(1);
    doc.pages[0].place(test::placed(3, 71, QStringLiteral("WWWW"), Pitch::Cpi10, StyleFlag::Bold));

    // At zoom 200 the dpi is 192, so a line is 32 pixels high and four 10-per-inch characters are
    // 76 pixels wide; at zoom 100 these are 16 and 38.
    for (const int zoom : {100, 200}) {
        PageView view(doc);
        view.setZoomPercent(zoom);
        const QImage image = view.grab().toImage();
        const double dpi = 96.0 * zoom / 100.0;
        const FormGeometry g = formGeometry(doc.format);
        const int frame = 16;
        const int x = frame + int((g.textLeft + 70 * 3.5 / 60.0) * dpi);
        const int lineHeight = int(dpi / 6);
        const int y = frame + 2 * lineHeight;
        const int width = int(4 * 0.1 * dpi);
        EXPECT_TRUE(hasInk(image, QRect(x, y, width, lineHeight))) << zoom;
        // The three empty checks look two text widths to the left, two lines below, and one line
        // height past the text's right end. Ink drawn at the wrong line or column makes one of
        // them fail.
        EXPECT_FALSE(hasInk(image, QRect(x - 2 * width, y, width, lineHeight))) << zoom;
        EXPECT_FALSE(hasInk(image, QRect(x, y + 2 * lineHeight, width, lineHeight))) << zoom;
        EXPECT_FALSE(hasInk(image, QRect(x + width + lineHeight, y, width, lineHeight))) << zoom;
    }
}

// A page of one text at line 2, column 5 of a condensed form, painted as
// the preview paints it.
QImage paintedText(const QString& text, Pitch pitch, std::optional<Accents> printer = Accents::Transliterate)
{
    Document doc;
    doc.format.defaultPitch = Pitch::Cpi17;
    doc.format.lines = 4;
    doc.format.columns = 40;
    doc.pages.resize(1);
    doc.pages[0].place(test::placed(2, 5, text, pitch, {}));
    const FormGeometry g = formGeometry(doc.format);
    // The image is the form's size at 96 dots per inch with no frame, so pixel positions here are
    // form inches times 96.
    QImage image(int(g.width * 96), int(g.height * 96), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The printer's accent setting is passed through, so each call paints the text the way that
    // setting would print it.
    paintPage(painter, doc.pages[0], doc.format, 96, PaperDrawing::TextOnly, printer);
    return image;
}

// Bounding box of the dark pixels.
QRect inkBox(const QImage& image)
{
    // Uniting one-pixel rectangles grows the box until it covers every pixel with a gray value
    // below 160. An image with no such pixel gives a null, invalid QRect.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The preview shows what the printer prints: transliterated letters unless
// the job keeps accents in the printer's table.
TEST(Preview, ShowsTheTextThePrinterPrints)
{
    const QString accented = QString::fromUtf8("AÇÃO Nº");
    // Transliterated accents must paint the same pixels as the plain ASCII text, while CodePage850
    // keeps them different. Passing no accent setting must paint the same as CodePage850.
    EXPECT_EQ(paintedText(accented, Pitch::Cpi17), paintedText("ACAO No", Pitch::Cpi17));
    EXPECT_NE(paintedText(accented, Pitch::Cpi17, Accents::CodePage850), paintedText("ACAO No", Pitch::Cpi17));
    EXPECT_EQ(paintedText(accented, Pitch::Cpi17, Accents::CodePage850),
              paintedText(accented, Pitch::Cpi17, std::nullopt));
}

// Condensed print is narrower, not smaller: glyphs of every pitch are as
// high, and each text starts where the printer places its column.
TEST(Preview, EveryPitchPrintsAsHighInItsCells)
{
    const FormGeometry g = formGeometry([] {
        PageFormat f;
        f.defaultPitch = Pitch::Cpi17;
        f.lines = 4;
        f.columns = 40;
        return f;
    }());
    // Column 5's start in pixels is textLeft plus its horizontal position in sixtieths of an inch,
    // times 96.
    const double start = (g.textLeft + horizontalPosition60(5, Pitch::Cpi17) / 60.0) * 96;
    const QRect pica = inkBox(paintedText("HHHH", Pitch::Cpi10));
    for (Pitch pitch : {Pitch::Cpi12, Pitch::Cpi17, Pitch::Cpi20}) {
        const QRect box = inkBox(paintedText("HHHH", pitch));
        ASSERT_TRUE(box.isValid());
        EXPECT_NEAR(box.top(), pica.top(), 1) << int(pitch);
        EXPECT_NEAR(box.bottom(), pica.bottom(), 1) << int(pitch);
        EXPECT_LT(box.width(), pica.width()) << int(pitch);
        // These are four cells of the pitch, in pixels. Each box must stay within one pixel of
        // these cells and fill more than 60 percent of their width, so glyphs are squeezed into
        // the cells rather than shrunk.
        const double cells = 4 * cellWidthInches(pitch) * 96;
        EXPECT_GE(box.left(), int(start) - 1) << int(pitch);
        EXPECT_LE(box.right(), int(start + cells) + 1) << int(pitch);
        EXPECT_GT(box.width(), cells * 0.6) << int(pitch);
    }
}

// With a queue chosen, the preview draws the pages as that queue's form
// alignment moves them.
TEST(Preview, ShowsThePagesMovedByTheChosenQueuesAlignment)
{
    Document doc;
    doc.format.defaultPitch = Pitch::Cpi17;
    doc.format.lines = 12;
    doc.format.columns = 140;
    doc.pages.resize(1);
    doc.pages[0].place(test::placed(3, 71, QStringLiteral("WWWW"), Pitch::Cpi10, StyleFlag::Bold));

    PreviewDialog dialog(doc, PrintButton::Enabled, {});
    PrinterChoice choice;
    choice.queues = {{"epson", true, false, true, {}}, {"outra", false, false, true, {}}};
    choice.preselected = "epson";
    choice.alignment = [](const QString& queue) {
        return queue == "epson" ? FormAlignment{2, 10, 0} : FormAlignment{};
    };
    dialog.setPrinterChoice(choice);
    EXPECT_EQ(dialog.selectedQueue(), "epson");
    dialog.pageView()->setZoomPercent(100);

    const double dpi = 96.0;
    const FormGeometry g = formGeometry(doc.format);
    const int frame = 16;
    const int lineHeight = int(dpi / 6);
    const int width = int(4 * 0.1 * dpi);
    // Each call grabs the view afresh, so it sees the page as drawn after the latest queue choice.
    auto inkAt = [&](int line, int column) {
        const QImage image = dialog.pageView()->grab().toImage();
        const int x = frame + int((g.textLeft + (column - 1) * 3.5 / 60.0) * dpi);
        return hasInk(image, QRect(x, frame + (line - 1) * lineHeight, width, lineHeight));
    };
    EXPECT_TRUE(inkAt(5, 81));
    EXPECT_FALSE(inkAt(3, 71));
    dialog.pageView()->grab().save(test::outputDir() + "/printkit-preview-aligned.png");

    auto* combo = dialog.findChild<QComboBox*>("comboImpressora");
    // The combo box items carry queue names as data, so choosing "outra" switches the view to the
    // default alignment.
    combo->setCurrentIndex(combo->findData("outra"));
    EXPECT_TRUE(inkAt(3, 71));
    EXPECT_FALSE(inkAt(5, 81));
}

}  // namespace
