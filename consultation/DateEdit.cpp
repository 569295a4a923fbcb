/*
 * Implements the masked date editor. Date() parses the displayed text on every read, the calendar
 * is a child QCalendarWidget shown as a popup, and day counts pass through db::toDayCount and
 * db::fromDayCount. m_entered and the focus reason together make OnEnter and OnExit fire once for
 * each move between controls.
 */
#include "DateEdit.h"

#include "db/engine/DayCount.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QTimer>

#include <cmath>

namespace {

const QString kFormat = QStringLiteral("dd/MM/yyyy");

// The drop-down arrow of the suite's editors.
QIcon arrowIcon()
{
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygon({QPoint(2, 4), QPoint(10, 4), QPoint(6, 8)}));
    return QIcon(pm);
}

// These reasons mark focus lost or regained because another window or a popup, such as the
// calendar, became active, not a move within the window.
bool windowSwitch(const QFocusEvent* e)
{
    return e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason;
}

} // namespace

TcxDateEdit::TcxDateEdit(QWidget* parent) : QLineEdit(parent)
{
    // The blank of the mask is a space, which is why Date() strips spaces and focusOutEvent strips
    // slashes before testing the text.
    setInputMask(QStringLiteral("99/99/9999; "));
    QAction* drop = addAction(arrowIcon(), QLineEdit::TrailingPosition);
    drop->setObjectName(QStringLiteral("DropDown"));
    connect(drop, &QAction::triggered, this, [this] { DropDown(); });

    m_calendar = new QCalendarWidget(this);
    m_calendar->setWindowFlags(Qt::Popup);
    m_calendar->setGridVisible(true);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->hide();
    // Focus comes back with PopupFocusReason, which windowSwitch treats as a window switch, so
    // OnEnter does not fire again.
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate day) {
        setDate(db::toDayCount(day));
        m_calendar->hide();
        setFocus(Qt::PopupFocusReason);
    });
    // activated only closes the popup; the day is set by the clicked handler alone.
    connect(m_calendar, &QCalendarWidget::activated, m_calendar, &QWidget::hide);
}

double TcxDateEdit::Date() const
{
    // An impossible date such as "31/02/2024" fails to parse and reads as 0.
    const QDate day = QDate::fromString(displayText().remove(QLatin1Char(' ')), kFormat);
    return day.isValid() ? db::toDayCount(day) : 0.0;
}

void TcxDateEdit::setDate(double dayCount)
{
    if (dayCount <= 0) {
        clear();
        return;
    }
    // floor drops the time of day: 45000.75 shows the day of 45000.
    setText(db::fromDayCount(std::floor(dayCount)).date().toString(kFormat));
}

void TcxDateEdit::DropDown()
{
    const double day = Date();
    // An empty or invalid editor opens the calendar on today.
    m_calendar->setSelectedDate(day > 0 ? db::fromDayCount(day).date() : QDate::currentDate());
    m_calendar->adjustSize();
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void TcxDateEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // Returning from another window while already entered skips OnEnter and the selection, so the
    // cursor stays where it was.
    if (windowSwitch(e) && m_entered)
        return;
    m_entered = true;
    if (OnEnter)
        OnEnter();
    // The selection waits one event-loop turn so the rest of the focus change, such as the mouse
    // press that gave the focus, does not undo it; hasFocus skips it if focus has already moved
    // on.
    if (m_autoSelect)
        QTimer::singleShot(0, this, [this] {
            if (hasFocus())
                selectAll();
        });
    else
        setCursorPosition(0);
}

void TcxDateEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // Leaving for another window keeps m_entered set, so the matching return does not count as a
    // new entry.
    if (windowSwitch(e) || !m_entered)
        return;
    m_entered = false;
    // What is shown must be what the editor holds: a partial date is none.
    if (Date() <= 0 && !displayText().remove(QLatin1Char('/')).trimmed().isEmpty())
        clear();
    if (OnExit)
        OnExit();
}

void TcxDateEdit::keyPressEvent(QKeyEvent* e)
{
    // F4 and Alt+Down open the calendar and never reach QLineEdit.
    if (e->key() == Qt::Key_F4 || (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier))) {
        DropDown();
        return;
    }
    QLineEdit::keyPressEvent(e);
}
