/*
 * Shared helpers for the print kit tests. They give a folder for images a person may inspect after
 * the run, a builder for a PlacedText with its position, pitch and style set, and a two-page
 * condensed sample job used by the preview tests.
 */
#pragma once

// Fixtures shared by the print kit tests.

#include "printkit/PageModel.h"

#include <QDir>
#include <QString>

namespace printkit::test {

// The folder for files a person may look at after the run.
inline QString outputDir()
{
    // VELOR_TEST_OUT, when set and not empty, chooses the folder. Otherwise a fixed folder under
    // the system temp directory is used, and either way the folder is created if it is missing.
    QString dir = qEnvironmentVariable("VELOR_TEST_OUT");
    if (dir.isEmpty())
        dir = QDir::temp().filePath(QStringLiteral("velor-test-out"));
    QDir().mkpath(dir);
    return dir;
}

// style defaults to an empty TextStyle, so callers pass only a pitch for plain text, as the page
// comparisons in the component tests do.
inline PlacedText placed(int line, int column, const QString& s, Pitch pitch, TextStyle style = {})
{
    PlacedText t;
    t.line = line;
    t.column = column;
    t.text = s;
    t.pitch = pitch;
    t.style = style;
    return t;
}

// A freight-like form of 48 lines of 140 condensed columns, two pages.
inline Document sampleFreightJob()
{
    Document d;
    d.title = QStringLiteral(u"Emissão dos Fretes");
    d.format.spacing = LineSpacing::SixPerInch;
    d.format.defaultPitch = Pitch::Cpi17;
    d.format.lines = 48;
    d.format.columns = 140;
    // Both pages are sized up front. The second holds only two texts, which gives the preview a
    // second page to navigate to.
    d.pages.resize(2);
    Page& p = d.pages[0];
    p.place(placed(6, 86, QStringLiteral("5353"), Pitch::Cpi10));
    p.place(placed(8, 83, QStringLiteral("15"), Pitch::Cpi10));
    p.place(placed(8, 90, QStringLiteral("03"), Pitch::Cpi10));
    p.place(placed(8, 97, QStringLiteral("2024"), Pitch::Cpi10));
    p.place(placed(10, 11, QStringLiteral(u"FRIGORÍFICO SÃO JOÃO LTDA"), Pitch::Cpi10));
    p.place(placed(12, 11, QStringLiteral(u"RODOVIA BR 153 KM 12"), Pitch::Cpi10));
    p.place(placed(13, 11, QStringLiteral(u"GOIÂNIA"), Pitch::Cpi10));
    p.place(placed(13, 76, QStringLiteral("GO"), Pitch::Cpi10));
    p.place(placed(17, 11, QStringLiteral(u"SUPERMERCADO CONFIANÇA S.A."), Pitch::Cpi10));
    p.place(placed(24, 12, QStringLiteral("X"), Pitch::Cpi10));
    p.place(placed(28, 1, QStringLiteral("CARNE BOVINA CONGELADA"), Pitch::Cpi17));
    p.place(placed(28, 124, QStringLiteral("48200,00"), Pitch::Cpi10));
    p.place(placed(32, 12, QStringLiteral("1200,00"), Pitch::Cpi17));
    p.place(placed(32, 64, QStringLiteral("0,00"), Pitch::Cpi17));
    p.place(placed(34, 82, QStringLiteral(u"ENTREGAR ATÉ 18H  PORTÃO 3"), Pitch::Cpi17));
    p.place(placed(36, 10, QStringLiteral("TRANSPORTES RAPIDO LTDA"), Pitch::Cpi10, StyleFlag::Bold));
    d.pages[1].place(placed(6, 86, QStringLiteral("6353"), Pitch::Cpi10));
    d.pages[1].place(placed(10, 11, QStringLiteral("SEGUNDA PAGINA"), Pitch::Cpi10));
    return d;
}

}  // namespace printkit::test
