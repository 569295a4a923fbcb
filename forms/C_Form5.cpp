/*
 * Base of the library's screens, built on TF_Global_Form5. It lifts the fixed size, adds the exit
 * button and an Esc action, and filters the key presses of every widget in the screen. The filter
 * passes a key to FormKeyPress only when the key is aimed at the focused control of this window;
 * the handler swallows the key by nulling the character. Handlers run through guarded, which hands
 * them to the library application's guard.
 */
#include "C_Form5.h"

#include "grid/DBGrid.h"
#include "gui/Application.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

namespace {

const QList<forms::ComponentText>& texts()
{
    using forms::TextProperty;
    static const QList<forms::ComponentText> table{
        {"B_Sair", TextProperty::Caption, {"&Sair", "&Salir", "E&xit"}},
        {"B_Sair", TextProperty::Hint, {"Fechar a tela", "Cerrar la pantalla", "Close the screen"}},
        {"Sair1", TextProperty::Caption, {"&Sair", "&Salir", "E&xit"}},
    };
    return table;
}

bool isMultiLineText(const QWidget* w)
{
    return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

} // namespace

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    // Sizeable, with system menu and minimise button.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(398, 210);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    QPalette p = palette();
    // Overrides the white WindowText that the base sets.
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);

    B_Sair = addToolButton(QStringLiteral("B_Sair"), 1, QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));
    connect(B_Sair, &QToolButton::clicked, this, [this] { guarded([this] { B_SairClick(); }); });

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = new QAction(QStringLiteral("&Sair"), this);
    Sair1->setObjectName(QStringLiteral("Sair1"));
    // Esc triggers Sair1, which clicks B_Sair, so an override of B_SairClick also handles Esc. The
    // base screen's own key handler ignores Esc.
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    PopupMenu3->addAction(Sair1);
    addAction(Sair1);  // the shortcut works anywhere on the screen
    connect(Sair1, &QAction::triggered, this, [this] { guarded([this] { Sair1Click(); }); });

    // Key preview: the screen filters the events of its own controls, also of
    // those added later, and of nothing else.
    watchKeys(this);

    // Creation handler: let waiting windows repaint while the screen is built.
    guarded([] { gui::LibraryApplication::instance().processMessages(); });
}

bool TF_Single_Form5::guarded(const std::function<void()>& handler)
{
    return gui::LibraryApplication::instance().guard(this, handler);
}

QWidget* TF_Single_Form5::activeControl() const
{
    QWidget* f = focusWidget();
    return f ? f : const_cast<TF_Single_Form5*>(this);
}

void TF_Single_Form5::watchKeys(QWidget* widget)
{
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool TF_Single_Form5::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        // A widget added to any watched widget is watched together with its descendants, which
        // covers the controls that derived constructors create after this constructor.
        if (child->isWidgetType())
            watchKeys(static_cast<QWidget*>(child));
    }
    // Other events, ChildAdded included, go on to the base filter.
    if (event->type() != QEvent::KeyPress)
        return TF_Global_Form5::eventFilter(watched, event);
    // The same event climbs to the parents when a control ignores it; the
    // screen previews it only once, on its way to the active control.
    auto* target = qobject_cast<QWidget*>(watched);
    // Keys aimed at another window's widgets, or climbing from a child that ignored them to its
    // parent, pass untouched.
    if (!target || target->window() != this || target != activeControl())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    QChar ch;
    // Enter and Return become character 13, and keys with one character of text pass as that
    // character. Keys without text, such as arrows, are not previewed.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        ch = QChar(13);
    else if (key->text().size() == 1)
        ch = key->text().at(0);
    else
        return false;
    bool swallow = false;
    guarded([&] {
        FormKeyPress(this, ch);
        // If FormKeyPress throws, swallow stays false and the control still receives the key.
        swallow = ch.isNull();
    });
    return swallow;
}

void TF_Single_Form5::FormKeyPress(QObject*, QChar& Key)
{
    if (Key != QChar(13))
        return;
    QWidget* active = activeControl();
    if (auto* grid = qobject_cast<grid::TDBGrid*>(active)) {
        const int column = grid->selectedIndex();
        // Moves to the next shown column and wraps: with 4 columns shown, index 3 goes to 0. Key
        // is not nulled, so the grid also receives Enter.
        grid->setSelectedIndex(column < grid->columnCountShown() - 1 ? column + 1 : 0);
        return;
    }
    // Multi-line editors keep Enter for new lines.
    if (isMultiLineText(active))
        return;
    Key = QChar();
    // Swallows Enter and moves the focus on, as Tab does.
    focusNextChild();
}

void TF_Single_Form5::B_SairClick()
{
    reject();
}

void TF_Single_Form5::Sair1Click()
{
    B_Sair->click();
}

void TF_Single_Form5::applyLanguage(int language)
{
    TF_Global_Form5::applyLanguage(language);
    forms::applyTexts(this, texts(), language);
}

void TF_Single_Form5::contextMenuEvent(QContextMenuEvent* event)
{
    // Shows PopupMenu3 at the pointer for any right-click that the controls leave to the screen.
    PopupMenu3->exec(event->globalPos());
}
