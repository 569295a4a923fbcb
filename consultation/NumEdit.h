#pragma once

#include "NumEditFormat.h"

#include <QLineEdit>

#include <cstdint>
#include <functional>

class QKeyEvent;
class QMouseEvent;

// Single-line edit box for one number.
//
// Focused, the user types a plain number: only digits, one decimal separator
// and a leading '-' get in, the decimal places are capped at Decimals and '-'
// toggles the sign. Unfocused, the control paints its value formatted with
// Decimals places (thousands grouped when ShowSeparator). Leaving it with a
// value outside [MinValue, MaxValue] (unless both are 0) calls OnOutOfRange,
// or beeps, and keeps the focus. The text is the only state; Value parses it.
//
// Events are single handlers, as std::function members called when set. The
// text is left to the control: forms read and write Value. The other published
// settings of the box map to Qt's own: Color is the palette's Base role, Font,
// Enabled, ReadOnly, MaxLength, Visible, hints (toolTip), TabOrder/TabStop
// (setTabOrder, focusPolicy), PopupMenu (contextMenuPolicy), Anchors,
// AutoSize and Constraints (layouts, size policy, minimum/maximum size).
// The box takes no dropped text, so it has no drag-and-drop or docking events.
//
// The range check runs when the focus moves to another control of the same
// window, not when another window takes over. Qt has no veto on a focus
// change, so the control that was about to receive the focus sees a focus-out
// without a focus-in when the check fails; another TNumEdit ignores it.
class TNumEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE setValue)
    Q_PROPERTY(int Decimals READ Decimals WRITE setDecimals)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE setMaxValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE setShowSeparator)
    Q_PROPERTY(TAlignment Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(TBorderStyle BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE setCtl3D)

public:
    enum TBorderStyle { bsNone, bsSingle };
    Q_ENUM(TBorderStyle)

    explicit TNumEdit(QWidget* owner = nullptr);

    // Parses the text; a text equal to the control's objectName reads 0.
    double Value() const;
    // Text = value in fixed notation with Decimals places, no grouping; the
    // whole text is selected when the control has the focus.
    void setValue(double value);

    std::uint8_t Decimals() const { return FDecimals; }
    // Stores the count and rewrites the text from the current value.
    void setDecimals(std::uint8_t decimals);

    // Plain limits of the range check; no range while both are 0.
    double MaxValue() const { return FMaxValue; }
    void setMaxValue(double value) { FMaxValue = value; }
    double MinValue() const { return FMinValue; }
    void setMinValue(double value) { FMinValue = value; }

    bool ShowSeparator() const { return FShowSeparator; }
    void setShowSeparator(bool show);

    TAlignment Alignment() const { return FAlignment; }
    // Aligns the box's text and the painted display; selects all when focused.
    // (Hides QLineEdit::setAlignment, which would leave the display behind.)
    void setAlignment(TAlignment alignment);

    // Border: the platform's 3-D frame (Ctl3D, the default), a flat one-pixel
    // line (Ctl3D off), or none.
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void setBorderStyle(TBorderStyle style);
    bool Ctl3D() const { return FCtl3D; }
    void setCtl3D(bool on);

    // What the control paints while it does not have the focus.
    QString DisplayText() const;

    // Events. Key codes are Qt::Key values; a key-down handler that sets the
    // key to 0 stops the box's own handling of non-character keys. A
    // key-press handler may change the character or cancel it (null QChar).
    std::function<void()> OnChange;
    std::function<void()> OnClick;
    std::function<void(QPoint pos, bool& handled)> OnContextPopup;
    std::function<void()> OnDblClick;
    std::function<void()> OnEnter;
    std::function<void()> OnExit;
    std::function<void(int& key, Qt::KeyboardModifiers shift)> OnKeyDown;
    std::function<void(QChar& key)> OnKeyPress;
    std::function<void(int& key, Qt::KeyboardModifiers shift)> OnKeyUp;
    std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos)> OnMouseDown;
    std::function<void(Qt::KeyboardModifiers shift, QPoint pos)> OnMouseMove;
    std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos)> OnMouseUp;
    std::function<void(TNumEdit* sender)> OnOutOfRange;

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    // Runs one typed character through the key-press event, the filter, the
    // sign toggle and the decimal rules, then hands what is left to the box.
    void HandleCharacter(QChar key, QKeyEvent* original);
    bool FilterCharacter(QChar& key);
    bool ToggleSign();
    void HandleSeparator(QChar& key);
    bool LimitDecimals(QChar key);
    void DeliverCharacter(QChar key);
    void Refuse(QChar& key);

    bool RangeCheckPasses() const;
    int CaretPos() const;
    bool AllSelected() const;
    bool FitsInBox(const QString& candidate) const;
    NumEditBorder DisplayBorder() const;
    void ApplyBorder();

    TAlignment FAlignment = taRightJustify;
    std::uint8_t FDecimals = 2;
    double FMaxValue = 0.0;
    double FMinValue = 0.0;
    bool FShowSeparator = true;
    TBorderStyle FBorderStyle = bsSingle;
    bool FCtl3D = true;

    bool m_entered = false;          // received the focus as an entry (not a window switch)
    bool m_refocusing = false;       // taking the focus back after a failed range check
    bool m_selectAllOnPress = false; // the focus came from a press that must end selecting all
};
