#include "NumEdit.h"

#include "SystemBeep.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <optional>

namespace {

// Character codes of the control keys that the filter lets through.
constexpr char16_t kBackspace = 8;
constexpr char16_t kCopy = 3;   // Ctrl+C
constexpr char16_t kPaste = 22; // Ctrl+V
constexpr char16_t kCut = 24;   // Ctrl+X

// QLineEdit keeps this many pixels between its contents rectangle and the text.
constexpr int kBoxHorizontalMargin = 2;

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The character a key press types, as the window system would hand it to the
// edit box: printable text, Backspace, or Ctrl+letter as codes 1 to 26.
// Enter, Esc and Tab are left to the box and its form (which moves the focus
// or closes the screen); keys without a character (arrows, Delete, Home...)
// have none.
std::optional<QChar> CharacterOf(const QKeyEvent& e)
{
    const int key = e.key();
    const Qt::KeyboardModifiers mods = e.modifiers();
    const bool ctrl = mods.testFlag(Qt::ControlModifier) && !mods.testFlag(Qt::AltModifier);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return std::nullopt;
    case Qt::Key_Backspace:
        return ctrl ? QChar(char16_t(127)) : QChar(kBackspace);
    default:
        break;
    }
    if (ctrl) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QChar(char16_t(key - Qt::Key_A + 1));
        return std::nullopt;
    }
    const QString text = e.text();
    if (!text.isEmpty() && text.at(0).isPrint())
        return text.at(0);
    return std::nullopt;
}

// A key event that makes QLineEdit do what typing `c` does.
QKeyEvent KeyEventFor(QChar c)
{
    const char16_t u = c.unicode();
    if (u == kBackspace)
        return QKeyEvent(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString(c));
    if (u >= 1 && u <= 26)
        return QKeyEvent(QEvent::KeyPress, Qt::Key_A + (u - 1), Qt::ControlModifier, QString(c));
    const int key = u < 0x80 ? QChar(c).toUpper().unicode() : int(Qt::Key_unknown);
    return QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
}

} // namespace

TNumEdit::TNumEdit(QWidget* owner)
    : QLineEdit(owner)
{
    // Every character must come through the key handler: no dropped text and
    // no input-method composition.
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    QLineEdit::setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange)
            OnChange();
    });
}

double TNumEdit::Value() const
{
    // A control dropped on a form shows its own name until a value is set.
    if (text() == objectName())
        return 0.0;
    return ParseNumEditText(text(), ProcessSeparators().decimal);
}

void TNumEdit::setValue(double value)
{
    setText(FormatNumEditValue(value, FDecimals, false, ProcessSeparators()));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setDecimals(std::uint8_t decimals)
{
    FDecimals = decimals;
    setValue(Value());
}

void TNumEdit::setShowSeparator(bool show)
{
    if (show == FShowSeparator)
        return;
    FShowSeparator = show;
    update();
}

void TNumEdit::setAlignment(TAlignment alignment)
{
    if (alignment == FAlignment)
        return;
    FAlignment = alignment;
    const Qt::Alignment horizontal = alignment == taLeftJustify ? Qt::AlignLeft
        : alignment == taRightJustify                           ? Qt::AlignRight
                                                                : Qt::AlignHCenter;
    QLineEdit::setAlignment(horizontal | Qt::AlignVCenter);
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setBorderStyle(TBorderStyle style)
{
    FBorderStyle = style;
    ApplyBorder();
}

void TNumEdit::setCtl3D(bool on)
{
    FCtl3D = on;
    ApplyBorder();
}

NumEditBorder TNumEdit::DisplayBorder() const
{
    if (FBorderStyle == bsNone)
        return NumEditBorder::None;
    return FCtl3D ? NumEditBorder::ThreeD : NumEditBorder::Flat;
}

void TNumEdit::ApplyBorder()
{
    // Only the 3-D border is the style's frame; the flat line is painted here.
    setFrame(DisplayBorder() == NumEditBorder::ThreeD);
    update();
}

QString TNumEdit::DisplayText() const
{
    return FormatNumEditValue(Value(), FDecimals, FShowSeparator, ProcessSeparators());
}

int TNumEdit::CaretPos() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

bool TNumEdit::AllSelected() const
{
    return selectedText().size() == text().size();
}

bool TNumEdit::RangeCheckPasses() const
{
    if (FMaxValue == 0.0 && FMinValue == 0.0)
        return true;
    const double value = Value();
    return FMinValue <= value && value <= FMaxValue;
}

bool TNumEdit::FitsInBox(const QString& candidate) const
{
    // The box does not scroll: typing stops once the text fills it.
    const QFontMetrics fm = fontMetrics();
    const int width = fm.horizontalAdvance(candidate);
    if (width <= fm.horizontalAdvance(text()))
        return true;
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this) - textMargins();
    const int room = contents.width() - 2 * kBoxHorizontalMargin - 1; // the caret's pixel
    return width <= room;
}

void TNumEdit::Refuse(QChar& key)
{
    SystemBeep();
    key = QChar();
}

// ---- focus and mouse -------------------------------------------------------

void TNumEdit::focusInEvent(QFocusEvent* e)
{
    if (m_refocusing) {
        // Back after a failed range check: the entry already happened.
        m_refocusing = false;
        QLineEdit::focusInEvent(e);
        selectAll();
        return;
    }
    const bool windowSwitch = e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason;
    if (windowSwitch && m_entered) {
        QLineEdit::focusInEvent(e);
        return;
    }
    setValue(Value());
    QLineEdit::focusInEvent(e);
    m_entered = true;
    if (OnEnter)
        OnEnter();
    selectAll();
    m_selectAllOnPress = e->reason() == Qt::MouseFocusReason;
}

void TNumEdit::focusOutEvent(QFocusEvent* e)
{
    const bool windowSwitch = e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason;
    if (windowSwitch || !m_entered) {
        // Not an exit: another window took over, or the focus only passed through.
        QLineEdit::focusOutEvent(e);
        update();
        return;
    }
    if (RangeCheckPasses() || !isVisible() || !isEnabled()) {
        m_entered = false;
        update();
        QLineEdit::focusOutEvent(e);
        if (OnExit)
            OnExit();
        return;
    }
    if (OnOutOfRange)
        OnOutOfRange(this);
    else
        SystemBeep();
    selectAll();
    m_refocusing = true;
    setFocus(Qt::OtherFocusReason);
    m_refocusing = false;
}

void TNumEdit::mousePressEvent(QMouseEvent* e)
{
    QLineEdit::mousePressEvent(e);
    if (OnMouseDown)
        OnMouseDown(e->button(), e->modifiers(), e->position().toPoint());
    // The press that gave the focus selects everything instead of placing the caret.
    if (e->button() == Qt::LeftButton && m_selectAllOnPress)
        selectAll();
    m_selectAllOnPress = false;
}

void TNumEdit::mouseMoveEvent(QMouseEvent* e)
{
    QLineEdit::mouseMoveEvent(e);
    if (OnMouseMove)
        OnMouseMove(e->modifiers(), e->position().toPoint());
}

void TNumEdit::mouseReleaseEvent(QMouseEvent* e)
{
    QLineEdit::mouseReleaseEvent(e);
    const QPoint pos = e->position().toPoint();
    if (OnMouseUp)
        OnMouseUp(e->button(), e->modifiers(), pos);
    if (e->button() == Qt::LeftButton && rect().contains(pos) && OnClick)
        OnClick();
}

void TNumEdit::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    if (OnDblClick)
        OnDblClick();
}

void TNumEdit::contextMenuEvent(QContextMenuEvent* e)
{
    bool handled = false;
    if (OnContextPopup)
        OnContextPopup(e->pos(), handled);
    if (handled) {
        e->accept();
        return;
    }
    QLineEdit::contextMenuEvent(e);
}

// ---- keys ------------------------------------------------------------------

void TNumEdit::keyPressEvent(QKeyEvent* e)
{
    int key = e->key();
    if (OnKeyDown)
        OnKeyDown(key, e->modifiers());
    if (const std::optional<QChar> c = CharacterOf(*e)) {
        e->accept();
        HandleCharacter(*c, e);
        return;
    }
    if (key == 0) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TNumEdit::keyReleaseEvent(QKeyEvent* e)
{
    int key = e->key();
    if (OnKeyUp)
        OnKeyUp(key, e->modifiers());
    if (key == 0) {
        e->accept();
        return;
    }
    QLineEdit::keyReleaseEvent(e);
}

void TNumEdit::HandleCharacter(QChar key, QKeyEvent* original)
{
    const QChar typed = key;
    if (OnKeyPress)
        OnKeyPress(key);
    if (key.isNull())
        return;
    if (isReadOnly()) {
        // The box refuses edits itself; copying still works.
        if (key == typed)
            QLineEdit::keyPressEvent(original);
        else
            DeliverCharacter(key);
        return;
    }
    if (!FilterCharacter(key))
        return;
    if (key == QLatin1Char('-') && ToggleSign())
        return;
    if (key == ProcessSeparators().decimal) {
        HandleSeparator(key);
        if (key.isNull())
            return;
    }
    if (!LimitDecimals(key))
        return;
    DeliverCharacter(key);
}

// Turns ',' and '.' into the decimal separator and lets through only digits,
// '-', the separator, Backspace, copy, paste and cut. Nothing may go in front
// of a minus sign, and no separator when the value has no decimals.
bool TNumEdit::FilterCharacter(QChar& key)
{
    const QChar separator = ProcessSeparators().decimal;
    if (key == QLatin1Char(',') || key == QLatin1Char('.'))
        key = separator;
    const char16_t u = key.unicode();
    const bool allowed = IsDigit(key) || key == QLatin1Char('-') || key == separator || u == kBackspace || u == kCopy
        || u == kPaste || u == kCut;
    if (!allowed) {
        Refuse(key);
        return false;
    }
    if (Value() < 0 && CaretPos() == 0 && !hasSelectedText() && key != QLatin1Char('-')) {
        Refuse(key);
        return false;
    }
    if (key == separator && FDecimals == 0) {
        Refuse(key);
        return false;
    }
    return true;
}

// '-' flips the sign in place, keeping the caret among the same digits; it is
// an ordinary character only when it replaces the whole text. Returns true
// when the key was consumed.
bool TNumEdit::ToggleSign()
{
    if (AllSelected())
        return false;
    const double value = Value();
    const int caret = CaretPos();
    const QString current = text();
    if (value > 0) {
        setText(QLatin1Char('-') + current);
        setCursorPosition(caret + 1);
    } else if (value < 0) {
        setText(current.mid(1));
        setCursorPosition(std::max(caret - 1, 0));
    }
    return true;
}

// A second separator only moves the caret behind the first; a first one typed
// with more than Decimals characters after the caret drops the excess first.
void TNumEdit::HandleSeparator(QChar& key)
{
    if (AllSelected())
        return;
    const QString current = text();
    const int separatorAt = int(current.indexOf(ProcessSeparators().decimal));
    if (separatorAt >= 0) {
        key = QChar();
        setCursorPosition(separatorAt + 1);
        return;
    }
    const int caret = CaretPos();
    if (current.size() - caret > FDecimals) {
        setText(current.left(caret + FDecimals));
        setCursorPosition(caret);
    }
}

// Keeps the decimal part at Decimals places: a digit (or a paste) typed inside
// a full decimal part pushes out the last character; at the end it is refused.
// Returns false when the key was refused.
bool TNumEdit::LimitDecimals(QChar key)
{
    if (!IsDigit(key) && key.unicode() != kPaste)
        return true;
    const QString current = text();
    const int separatorAt = int(current.indexOf(ProcessSeparators().decimal));
    const int caret = CaretPos();
    if (separatorAt < 0 || caret <= separatorAt || hasSelectedText())
        return true;
    if (current.size() - separatorAt - 1 < FDecimals)
        return true;
    if (caret < current.size()) {
        setText(current.left(current.size() - 1));
        setCursorPosition(caret);
        return true;
    }
    Refuse(key);
    return false;
}

void TNumEdit::DeliverCharacter(QChar key)
{
    const char16_t u = key.unicode();
    if (u == kPaste || key.isPrint()) {
        const QString inserted = u == kPaste ? QGuiApplication::clipboard()->text() : QString(key);
        QString candidate = text();
        if (hasSelectedText())
            candidate.replace(selectionStart(), selectedText().size(), inserted);
        else
            candidate.insert(cursorPosition(), inserted);
        if (!FitsInBox(candidate)) {
            Refuse(key);
            return;
        }
    }
    QKeyEvent event = KeyEventFor(key);
    QLineEdit::keyPressEvent(&event);
}

// ---- painting --------------------------------------------------------------

void TNumEdit::paintEvent(QPaintEvent* e)
{
    const NumEditBorder border = DisplayBorder();
    if (hasFocus()) {
        QLineEdit::paintEvent(e);
        if (border == NumEditBorder::Flat) {
            QPainter p(this);
            p.setPen(palette().color(QPalette::WindowText));
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
        return;
    }

    QPainter p(this);
    QRect client = rect();
    if (hasFrame()) {
        QStyleOptionFrame opt;
        initStyleOption(&opt);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
        client = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
    }

    const QString shown = DisplayText();
    const QFontMetrics fm = fontMetrics();
    NumEditDisplayGeometry g;
    g.client = client;
    g.alignment = FAlignment;
    g.border = border;
    g.newStyleControls = true;
    g.ownLeftMargin = textMargins().left() + kBoxHorizontalMargin;
    g.systemFontHeight = QFontMetrics(QApplication::font()).height();
    g.fontHeight = fm.height();
    g.textWidth = fm.horizontalAdvance(shown);
    const NumEditDisplayLayout layout = LayoutNumEditDisplay(g);

    if (layout.drawFrame) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawRect(client.adjusted(0, 0, -1, -1));
    }
    p.fillRect(layout.textRect, palette().color(QPalette::Base));
    p.setClipRect(layout.textRect);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    p.drawText(layout.textPos + QPoint(0, fm.ascent()), shown);
}
