#pragma once

// Window-free rules of the numeric edit control: how its text reads as a
// number, how a number becomes its text and its unfocused display, and
// where that display is drawn. The widget (NumEdit.h) only wires them to Qt.

#include <QChar>
#include <QRect>
#include <QString>

// Where the text stands, in the box and in the painted display.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// Border of the box as the painted display sees it: none, the platform's
// sunken 3-D frame, or a flat one-pixel line.
enum class NumEditBorder { None, ThreeD, Flat };

// Decimal and thousands separators of the process's number format settings.
struct NumberSeparators {
    QChar decimal;
    QChar thousands;
};

// The process runs with the Brazilian settings: decimal ',' and thousands '.'.
NumberSeparators ProcessSeparators();

// Reads the control's text as a number: digits are kept, the first decimal
// separator is kept, everything else (thousands separators, signs, letters) is
// skipped; the result is negative only when the text starts with '-' and some
// digit was read. Never fails; an empty text reads 0. A number too large for a
// double reads as infinity.
double ParseNumEditText(const QString& text, QChar decimalSeparator);

// The value in fixed notation with exactly `decimals` places, rounded half away
// from zero on its 18-significant-digit decimal form (so 2.675 gives 2.67
// because the double is 2.67499...). Thousands are grouped when `grouped`.
// A value that rounds to zero carries no sign.
QString FormatNumEditValue(double value, int decimals, bool grouped, const NumberSeparators& separators);

// Everything the unfocused display's placement depends on.
struct NumEditDisplayGeometry {
    QRect client;                  // the area the control paints in (inside the platform frame)
    TAlignment alignment = taRightJustify;
    NumEditBorder border = NumEditBorder::ThreeD;
    bool newStyleControls = true;  // false only on a platform without 3-D controls
    int ownLeftMargin = 0;         // the edit box's own left text margin
    int systemFontHeight = 0;      // used only without new-style controls
    int fontHeight = 0;            // height of the control's font
    int textWidth = 0;             // width of the display text in the control's font
};

// Where the unfocused display goes: `textRect` is filled with the background
// and clips the text, whose top-left corner is `textPos`; `drawFrame` asks for
// a one-pixel frame around `client` in the window-frame colour. With new-style
// controls the text line is centred vertically in `client`, as the edit box
// centres its own.
struct NumEditDisplayLayout {
    bool drawFrame = false;
    QRect textRect;
    QPoint textPos;
};

NumEditDisplayLayout LayoutNumEditDisplay(const NumEditDisplayGeometry& g);
