#pragma once

// The page model of the dot-matrix print kit: plain data, no widgets. Every
// output (preview, printer stream, PDF, text dump) is rendered from it.

#include <QFlags>
#include <QString>

#include <vector>

namespace printkit {

// Character pitch of a text, and the job's default pitch.
enum class Pitch { Cpi10, Cpi12, Cpi17, Cpi20 };

// Vertical spacing of the job.
enum class LineSpacing { SixPerInch, EightPerInch };

enum class StyleFlag : unsigned { Bold = 1, Italic = 2, Underline = 4 };
Q_DECLARE_FLAGS(TextStyle, StyleFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TextStyle)

// Nominal characters per inch of a pitch (10, 12, 17, 20): the figure that
// column arithmetic of the kit uses.
int nominalCpi(Pitch pitch);

// Width of one character of a pitch on paper, in inches. Condensed pica is
// 3.5/60 inch (17.14 per inch), as the printers actually space it.
double cellWidthInches(Pitch pitch);

// Height of one line, in inches.
double lineHeightInches(LineSpacing spacing);

// Lines per inch as a number (6 or 8).
int linesPerInch(LineSpacing spacing);

struct PageFormat {
    LineSpacing spacing = LineSpacing::SixPerInch;
    Pitch defaultPitch = Pitch::Cpi10;
    int lines = 66;      // lines per page
    int columns = 80;    // columns per line, counted in the default pitch
};

// A text placed on a page. Line and column are 1-based; the column counts
// default-pitch columns whatever the text's own pitch. The pitch and style
// are already resolved (a text without options carries the job defaults).
struct PlacedText {
    int line = 1;
    int column = 1;
    QString text;
    Pitch pitch = Pitch::Cpi10;
    TextStyle style;

    bool operator==(const PlacedText&) const = default;
};

// One page: its texts ordered by line, then column; texts at the same
// position keep the order in which they were placed, and all of them stay.
class Page {
public:
    void place(PlacedText text);
    const std::vector<PlacedText>& texts() const { return m_texts; }
    bool isEmpty() const { return m_texts.empty(); }

private:
    std::vector<PlacedText> m_texts;
};

// A finished job. Texts on lines beyond format.lines are kept in the model
// but no renderer prints them: the next form's registration matters more.
struct Document {
    QString title;
    PageFormat format;
    int copies = 1;
    std::vector<Page> pages;
};

}  // namespace printkit
