/*
 * Turns a document into a plain-text grid, one page at a time. dumpPage fills one string per page
 * line: it pads each row with blanks up to each text's end, writes the text over it, then drops
 * trailing blanks. textDump joins the pages with form-feed lines.
 */
#include "TextDump.h"

#include <vector>

namespace printkit {

namespace {

void dumpPage(QString& out, const Page& page, int lines)
{
    // A negative line count gives an empty grid, so that page produces no lines at all.
    std::vector<QString> grid(size_t(std::max(0, lines)));
    for (const PlacedText& t : page.texts()) {
        if (t.line < 1 || t.line > lines)
            continue;
        QString& row = grid[size_t(t.line - 1)];
        // Columns count from 1: a text "ab" at column 5 fills indexes 4 and 5 of its row.
        const qsizetype start = t.column - 1;
        const qsizetype end = start + t.text.size();
        if (row.size() < end)
            row.append(QString(end - row.size(), QLatin1Char(' ')));
        QString text = t.text;
        for (QChar& c : text)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                c = QLatin1Char(' ');  // a line break must not split the grid line
        row.replace(start, text.size(), text);
    }
    for (QString& row : grid) {
        qsizetype n = row.size();
        // A row that holds no text still yields a bare "\n", so every page has the full line
        // count.
        while (n > 0 && row.at(n - 1) == QLatin1Char(' '))
            --n;
        out.append(QStringView(row).left(n));
        out.append(QLatin1Char('\n'));
    }
}

}  // namespace

QString textDump(const Document& document)
{
    QString out;
    bool first = true;
    for (const Page& page : document.pages) {
        // The separator goes only between pages, so the output never ends with a form feed.
        if (!first)
            out.append(QStringLiteral("\f\n"));
        first = false;
        dumpPage(out, page, document.format.lines);
    }
    return out;
}

}  // namespace printkit
