/*
 * Root of the library screens: a fixed 398 by 210 dialog with the house font, a white 37-pixel
 * tool bar panel at the top and a client area that fills the rest. The tool bar panel places its
 * three named children on every resize. addToolButton and addToolDivider put flat buttons and gaps
 * into ToolBar1 at fixed positions. The screen starts following the language on its first show,
 * and its own key handling ignores Esc.
 */
#include "C_Global_Form5.h"

#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kNavy(0, 0, 128);

QFont houseFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}

void paintWhite(QWidget* w)
{
    // Without auto-fill, the Window colour would not be painted behind the widget.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    w->setPalette(p);
}

// Panel_ToolBar: its children keep the designed fixed geometry (the bevel
// overlaps the tool bar's last pixel, as designed).
class ToolBarPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int w = width();
        for (QObject* child : children()) {
            auto* c = qobject_cast<QWidget*>(child);
            if (!c)
                continue;
            // Only these three names are placed; any other child keeps its geometry. At the
            // panel's fixed height of 37, the strips cover rows 0 to 4, 5 to 34 and 34 to 36.
            if (c->objectName() == QLatin1String("Panel_TopToolBar"))
                c->setGeometry(0, 0, w, 5);
            else if (c->objectName() == QLatin1String("ToolBar1"))
                c->setGeometry(0, 5, w, 30);
            else if (c->objectName() == QLatin1String("Bevel_Panel"))
                c->setGeometry(0, height() - 3, w, 3);
        }
    }
};

// A bevel that draws a single line along its bottom.
class BottomLine : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::Mid));
        // A Mid line above a white one, in the last two rows, draws a sunken groove; the rows
        // above stay unpainted.
        p.drawLine(0, height() - 2, width(), height() - 2);
        p.setPen(Qt::white);
        p.drawLine(0, height() - 1, width(), height() - 1);
    }
};

// The caption a screen shows until it sets its own.
const forms::Text kPlaceholder{"<Inserir um Título>", "<Insertar un Título>", "<Insert a Title>"};

} // namespace

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    // The Portuguese placeholder. applyLanguage recognises the placeholder in any of its three
    // languages.
    setWindowTitle(kPlaceholder.pt);
    setFont(houseFont());
    QPalette p = palette();
    // The background takes the palette's button colour. TF_Single_Form5 sets the white WindowText
    // back to black.
    p.setColor(QPalette::Window, p.color(QPalette::Button));
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    // TF_Single_Form5 lifts this fixed size.
    setFixedSize(398, 210);

    Panel_ToolBar = new ToolBarPanel(this);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    // The height that ToolBarPanel's placement is built around: 5 plus 30 rows, with the bevel in
    // the last 3.
    Panel_ToolBar->setFixedHeight(37);
    paintWhite(Panel_ToolBar);

    Panel_TopToolBar = new QWidget(Panel_ToolBar);
    Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    paintWhite(Panel_TopToolBar);

    ToolBar1 = new QWidget(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    paintWhite(ToolBar1);

    Panel_Separator_1 = new QWidget(ToolBar1);
    Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setGeometry(0, 0, 1, 26);
    paintWhite(Panel_Separator_1);

    Bevel_Panel = new BottomLine(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    // Raised so that it paints over ToolBar1 in the row they share.
    Bevel_Panel->raise();

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("ClientArea"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    // With stretch 1, the client area takes all the height below the 37-pixel tool bar.
    layout->addWidget(m_client, 1);
}

QToolButton* TF_Global_Form5::addToolButton(const QString& name, int left, const QString& caption,
                                            const QString& hint)
{
    auto* b = new QToolButton(ToolBar1);
    b->setObjectName(name);
    // Each button is 65 by 26 at y 0; callers step their left positions by 65 to line the buttons
    // up.
    b->setGeometry(left, 0, 65, 26);
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFocusPolicy(Qt::NoFocus);  // flat buttons never take the focus
    QFont f = houseFont();
    f.setBold(true);
    b->setFont(f);
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, kNavy);
    b->setPalette(p);
    return b;
}

QWidget* TF_Global_Form5::addToolDivider(const QString& name, int left, int width)
{
    auto* d = new QWidget(ToolBar1);
    d->setObjectName(name);
    // An empty widget that only takes up room between buttons.
    d->setGeometry(left, 0, width, 26);
    return d;
}

void TF_Global_Form5::applyLanguage(int language)
{
    // A title the screen set stays; only the placeholder follows the language.
    const QString title = windowTitle();
    if (title == kPlaceholder.pt || title == kPlaceholder.es || title == kPlaceholder.en)
        setWindowTitle(kPlaceholder.in(language));
}

void TF_Global_Form5::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Ignoring Esc keeps QDialog from rejecting the dialog here, and the event goes on to the
        // parent widget.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TF_Global_Form5::showEvent(QShowEvent* event)
{
    // Registered only once, at the first show. A call made while the base constructor runs would
    // reach only this class's applyLanguage, but by the first show the object is complete, so the
    // callback reaches the most derived override.
    if (!m_followsLanguage) {
        m_followsLanguage = true;
        forms::followLanguage(this, [this](int language) { applyLanguage(language); });
    }
    QDialog::showEvent(event);
}
