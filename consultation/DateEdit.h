#pragma once

#include <QLineEdit>

#include <functional>

class QCalendarWidget;

// Date editor of the consultation filters: masked "dd/mm/yyyy" input, a
// drop-down calendar, date only. The text is the value: reading it gives at
// once the date typed so far, and a text that is not a whole valid date reads
// as empty (day count 0). Enter and exit fire for moves between controls of
// the window, not when another window (a message box, the calendar) takes the
// focus for a while.
class TcxDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TcxDateEdit(QWidget* parent = nullptr);

    // Whole day count (from 30/12/1899); 0 when the editor is empty or its
    // text is not a valid date.
    double Date() const;
    // Shows the day of `dayCount` (its time of day cut off); 0 or less empties
    // the editor.
    void setDate(double dayCount);
    void Clear() { setDate(0); }

    // Whether entering the editor selects its whole text.
    bool AutoSelect() const { return m_autoSelect; }
    void setAutoSelect(bool on) { m_autoSelect = on; }

    // Opens the calendar below the editor; a click on a day sets it.
    void DropDown();
    QCalendarWidget* calendar() const { return m_calendar; }

    std::function<void()> OnEnter;
    std::function<void()> OnExit;

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QCalendarWidget* m_calendar = nullptr;
    bool m_autoSelect = true;
    bool m_entered = false;
};
