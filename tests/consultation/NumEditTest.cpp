// The numeric edit driven as a user drives it: keys and clicks on the
// offscreen platform, with the system beep routed to a counter.
#include "NumEdit.h"
#include "SystemBeep.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

// A window with the control above a plain edit that takes the focus away.
class NumEditFixture : public ::testing::Test {
protected:
    // The window is shown and activated before any focus is set, so that focus-in and focus-out
    // events really reach the control on the offscreen platform. The plain edit then takes the
    // focus, so each test starts with the control unfocused. The beep handler is swapped last, and
    // the handler it returns is kept so TearDown can put it back.
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        edit = new TNumEdit(window.get());
        edit->setObjectName(QStringLiteral("Edt_Codigo"));
        other = new QLineEdit(window.get());
        other->setObjectName(QStringLiteral("Edt_Outro"));
        layout->addWidget(edit);
        layout->addWidget(other);
        window->resize(200, 80);
        window->show();
        window->activateWindow();
        // An ASSERT inside SetUp ends the test at once if the window never becomes active, instead
        // of letting later focus checks fail for an unrelated reason.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        other->setFocus(Qt::OtherFocusReason);
        previousBeep = SetSystemBeepHandler([this] { ++beeps; });
    }

    // Restores the beep handler that SetUp replaced, so the counter lambda, which captures this
    // fixture, is not called after the fixture is gone.
    void TearDown() override { SetSystemBeepHandler(previousBeep); }

    // TabFocusReason makes the focus change look like keyboard navigation, the same way a user
    // tabs into a field.
    void Enter(QWidget* w) { w->setFocus(Qt::TabFocusReason); }

    // Puts the text and selection in place on the focused control.
    void Prepare(int decimals, const char* text, int selStart, int selLength)
    {
        // The control is entered first because entering rewrites its text. Setting the text
        // afterwards keeps it exactly as the case gives it.
        Enter(edit);
        edit->setDecimals(std::uint8_t(decimals));
        edit->setText(QString::fromUtf8(text));
        if (selLength > 0)
            edit->setSelection(selStart, selLength);
        else
            edit->setCursorPosition(selStart);
        // Any beeps caused by the setup are cleared, so the count covers only the key being
        // tested.
        beeps = 0;
    }

    // "Backspace", "Delete", "Ctrl+X" or a single character.
    void Type(const std::string& key)
    {
        // For "Ctrl+" names the key code is the offset from Key_A, so "Ctrl+V" becomes Key_A +
        // ('V' - 'A') = Key_V. Only uppercase letters map correctly.
        if (key == "Backspace")
            QTest::keyClick(edit, Qt::Key_Backspace);
        else if (key == "Delete")
            QTest::keyClick(edit, Qt::Key_Delete);
        else if (key.rfind("Ctrl+", 0) == 0)
            QTest::keyClick(edit, Qt::Key(Qt::Key_A + (key[5] - 'A')), Qt::ControlModifier);
        else
            QTest::keyClick(edit, key[0]);
    }

    // Owns the whole widget tree. The control and the plain edit are children of this window and
    // are deleted with it, so the two raw pointers below need no deletion.
    std::unique_ptr<QWidget> window;
    TNumEdit* edit = nullptr;
    QLineEdit* other = nullptr;
    // Incremented by the beep handler installed in SetUp.
    int beeps = 0;
    std::function<void()> previousBeep;
};

// ---- typing ----------------------------------------------------------------

struct TypingCase {
    // Also becomes the googletest case name after CaseName replaces its punctuation.
    const char* name;
    int decimals;
    const char* text;
    int selStart;  // caret when selLength is 0
    int selLength;
    const char* key;
    // Set on the application clipboard after Prepare and before the key, so paste cases read it.
    const char* clipboard; // set before typing when not null
    const char* expected;
    int expectedCaret; // -1: not checked
    int expectedBeeps;
};

// Prints only the case name, which describes the case better than its field values do.
void PrintTo(const TypingCase& c, std::ostream* os)
{
    *os << c.name;
}

class NumEditTyping : public NumEditFixture, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(NumEditTyping, Types)
{
    const TypingCase& c = GetParam();
    Prepare(c.decimals, c.text, c.selStart, c.selLength);
    if (c.clipboard)
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
    Type(c.key);
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.expected));
    // When a caret is expected, the key must also leave no selection behind. A selection alone
    // would put the cursor at one of its ends and could match by accident.
    if (c.expectedCaret >= 0) {
        EXPECT_EQ(edit->cursorPosition(), c.expectedCaret);
        EXPECT_FALSE(edit->hasSelectedText());
    }
    EXPECT_EQ(beeps, c.expectedBeeps);
}

// Any character that is not a letter or digit becomes an underscore, so "full stop becomes comma"
// turns into "full_stop_becomes_comma".
std::string CaseName(const ::testing::TestParamInfo<TypingCase>& info)
{
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

// These cases cover the character filter. Digits pass. Letters, blanks and '+' are refused with
// one beep each. A typed full stop is turned into the comma. A separator is refused when there are
// no decimals. Nothing can be typed or deleted in front of a leading minus unless the minus is
// selected. Delete, paste, cut and copy pass. Other Ctrl keys, undo included, are refused with a
// beep.
INSTANTIATE_TEST_SUITE_P(Filter, NumEditTyping,
    ::testing::Values(
        TypingCase{"digit", 2, "", 0, 0, "5", nullptr, "5", 1, 0},
        TypingCase{"letter refused", 2, "12", 2, 0, "a", nullptr, "12", 2, 1},
        TypingCase{"blank refused", 2, "12", 2, 0, " ", nullptr, "12", 2, 1},
        TypingCase{"plus refused", 2, "12", 2, 0, "+", nullptr, "12", 2, 1},
        TypingCase{"full stop becomes comma", 2, "12", 2, 0, ".", nullptr, "12,", 3, 0},
        TypingCase{"comma", 2, "12", 2, 0, ",", nullptr, "12,", 3, 0},
        TypingCase{"comma without decimals", 0, "12", 2, 0, ",", nullptr, "12", 2, 1},
        TypingCase{"full stop without decimals", 0, "12", 2, 0, ".", nullptr, "12", 2, 1},
        TypingCase{"digit before minus", 2, "-15", 0, 0, "7", nullptr, "-15", 0, 1},
        TypingCase{"backspace before minus", 2, "-15", 0, 0, "Backspace", nullptr, "-15", 0, 1},
        TypingCase{"digit over selected minus", 2, "-15", 0, 1, "7", nullptr, "715", 1, 0},
        TypingCase{"digit behind minus", 2, "-15", 1, 0, "7", nullptr, "-715", 2, 0},
        TypingCase{"backspace", 2, "123", 2, 0, "Backspace", nullptr, "13", 1, 0},
        TypingCase{"delete key is not a character", 2, "123", 0, 0, "Delete", nullptr, "23", 0, 0},
        TypingCase{"paste", 2, "1", 1, 0, "Ctrl+V", "42", "142", 3, 0},
        TypingCase{"cut", 2, "123", 0, 1, "Ctrl+X", nullptr, "23", 0, 0},
        TypingCase{"copy", 2, "123", 0, 3, "Ctrl+C", nullptr, "123", -1, 0},
        TypingCase{"other control key refused", 2, "123", 1, 0, "Ctrl+A", nullptr, "123", 1, 1},
        TypingCase{"undo key refused", 2, "123", 1, 0, "Ctrl+Z", nullptr, "123", 1, 1}),
    CaseName);

// Typing '-' toggles the sign wherever the caret is, and the caret moves with the text. For
// example, "15" with the caret at 1 becomes "-15" with the caret at 2. Removing the minus from
// "-15" moves the caret from 3 to 2, while a caret at 0 stays at 0. Zero and a lone minus are left
// as they are. A partial selection toggles the sign and leaves the caret one past the selection's
// start.
INSTANTIATE_TEST_SUITE_P(SignToggle, NumEditTyping,
    ::testing::Values(
        TypingCase{"empty gets a minus", 2, "", 0, 0, "-", nullptr, "-", 1, 0},
        TypingCase{"positive caret at start", 2, "15", 0, 0, "-", nullptr, "-15", 1, 0},
        TypingCase{"positive caret inside", 2, "15", 1, 0, "-", nullptr, "-15", 2, 0},
        TypingCase{"positive caret at end", 2, "15", 2, 0, "-", nullptr, "-15", 3, 0},
        TypingCase{"negative caret at end", 2, "-15", 3, 0, "-", nullptr, "15", 2, 0},
        TypingCase{"negative caret at start", 2, "-15", 0, 0, "-", nullptr, "15", 0, 0},
        TypingCase{"zero unchanged", 2, "0", 1, 0, "-", nullptr, "0", 1, 0},
        TypingCase{"lone minus unchanged", 2, "-", 1, 0, "-", nullptr, "-", 1, 0},
        TypingCase{"whole text selected is replaced", 2, "15", 0, 2, "-", nullptr, "-", 1, 0},
        TypingCase{"part selected toggles", 2, "1,50", 2, 2, "-", nullptr, "-1,50", 3, 0}),
    CaseName);

// When the decimals are full, a digit at the end is refused. Inside the fraction the digit is
// inserted and the last digit is dropped: "1,25" with '9' at caret 2 becomes "1,925" and is cut to
// "1,92". A new separator cuts the excess in the same way: "123456" with ',' at 2 becomes "12,34".
// If a separator already exists, typing another one only moves the caret behind it, here to
// position 3.
INSTANTIATE_TEST_SUITE_P(DecimalPlaces, NumEditTyping,
    ::testing::Values(
        TypingCase{"full decimals caret at end", 2, "1,25", 4, 0, "9", nullptr, "1,25", 4, 1},
        TypingCase{"full decimals caret inside", 2, "1,25", 3, 0, "9", nullptr, "1,29", 4, 0},
        TypingCase{"full decimals caret behind separator", 2, "1,25", 2, 0, "9", nullptr, "1,92", 3, 0},
        TypingCase{"decimals not full", 2, "1,2", 3, 0, "5", nullptr, "1,25", 4, 0},
        TypingCase{"integer part unlimited", 2, "1,25", 1, 0, "9", nullptr, "19,25", 2, 0},
        TypingCase{"selection replaced", 2, "1,25", 3, 1, "9", nullptr, "1,29", 4, 0},
        TypingCase{"backspace at end", 2, "1,25", 4, 0, "Backspace", nullptr, "1,2", 3, 0},
        TypingCase{"backspace inside full decimals", 2, "1,25", 3, 0, "Backspace", nullptr, "1,5", 2, 0},
        TypingCase{"paste inside full decimals", 2, "1,25", 3, 0, "Ctrl+V", "7", "1,27", 4, 0},
        TypingCase{"paste at end of full decimals", 2, "1,25", 4, 0, "Ctrl+V", "7", "1,25", 4, 1},
        TypingCase{"separator cuts excess", 2, "123456", 2, 0, ",", nullptr, "12,34", 3, 0},
        TypingCase{"separator with three decimals", 3, "123456", 1, 0, ",", nullptr, "1,234", 2, 0},
        TypingCase{"separator without excess", 2, "123", 2, 0, ",", nullptr, "12,3", 3, 0},
        TypingCase{"second separator jumps", 2, "12,34", 4, 0, ",", nullptr, "12,34", 3, 0},
        TypingCase{"second full stop jumps", 2, "12,34", 0, 0, ".", nullptr, "12,34", 3, 0},
        TypingCase{"separator over whole text", 2, "12,34", 0, 5, ",", nullptr, ",", 1, 0}),
    CaseName);

TEST_F(NumEditFixture, KeyPressHandlerMayChangeOrCancelTheCharacter)
{
    Prepare(2, "1", 1, 0);
    // The handler gets the character by reference. It replaces 'x', which the filter would refuse,
    // with '5', and it blanks out '7'. The result "15" with no beep shows that the changed
    // character is filtered as a '5' and that a blanked character is dropped silently.
    edit->OnKeyPress = [](QChar& key) {
        if (key == QLatin1Char('x'))
            key = QLatin1Char('5'); // the changed character goes on through the filter
        else if (key == QLatin1Char('7'))
            key = QChar();
    };
    Type("x");
    Type("7");
    EXPECT_EQ(edit->text(), QStringLiteral("15"));
    EXPECT_EQ(beeps, 0);
}

TEST_F(NumEditFixture, KeyDownSeesFunctionKeysAndPassesThemOn)
{
    Prepare(0, "12", 2, 0);
    int f3 = 0;
    // The handler gets the key code by reference along with the modifiers. Shift+F3 reaches it
    // once, leaves the text as it is and causes no beep, so keys without a character are not
    // refused by the filter.
    edit->OnKeyDown = [&](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3)
            ++f3;
    };
    QTest::keyClick(edit, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(f3, 1);
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    EXPECT_EQ(beeps, 0);
}

TEST_F(NumEditFixture, TypingStopsWhenTheBoxIsFull)
{
    // At 40 pixels wide the box cannot show twenty digits, so typing must stop before it
    // overflows.
    edit->setFixedWidth(40);
    Prepare(0, "", 0, 0);
    QTest::keyClicks(edit, QStringLiteral("12345678901234567890"));
    EXPECT_LT(edit->text().size(), 20);
    // The text must be a prefix of what was typed, so the refused keys dropped only the digits at
    // the end and nothing was lost earlier.
    EXPECT_TRUE(QStringLiteral("12345678901234567890").startsWith(edit->text()));
    EXPECT_GT(beeps, 0);
}

TEST_F(NumEditFixture, ReadOnlyControlIsNotChangedBySign)
{
    Prepare(0, "15", 1, 0);
    // Read-only is set after Prepare, because Prepare writes the text through the normal setter.
    edit->setReadOnly(true);
    Type("-");
    Type("3");
    EXPECT_EQ(edit->text(), QStringLiteral("15"));
}

// ---- value -----------------------------------------------------------------

TEST_F(NumEditFixture, WritingTheValueRoundsToTheDecimals)
{
    // At zero decimals setValue stores the rounded 13, so Value reads 13.0 and not the 12.7 that
    // was given.
    edit->setDecimals(0);
    edit->setValue(12.7);
    EXPECT_EQ(edit->text(), QStringLiteral("13"));
    EXPECT_DOUBLE_EQ(edit->Value(), 13.0);

    edit->setDecimals(2);
    edit->setValue(-0.5);
    EXPECT_EQ(edit->text(), QStringLiteral("-0,50"));
}

TEST_F(NumEditFixture, ChangingDecimalsRewritesTheText)
{
    // The text is read as 1234.5. At three decimals it is rewritten as "1234,500", without
    // grouping. At zero decimals it rounds half away from zero to "1235".
    edit->setText(QStringLiteral("1.234,5"));
    edit->setDecimals(3);
    EXPECT_EQ(edit->text(), QStringLiteral("1234,500"));
    edit->setDecimals(0);
    EXPECT_EQ(edit->text(), QStringLiteral("1235"));
}

TEST_F(NumEditFixture, TextEqualToTheNameReadsZero)
{
    // "Edt_Codigo" contains no digit and equals the object name set in SetUp. The control still
    // reads it as 0.
    edit->setText(QStringLiteral("Edt_Codigo"));
    EXPECT_EQ(edit->Value(), 0.0);
}

TEST_F(NumEditFixture, ChangeEventFollowsTheText)
{
    int changes = 0;
    edit->OnChange = [&] { ++changes; };
    // setValue runs before Prepare, and the counter is then reset, so only the one accepted key is
    // counted as a change.
    edit->setValue(5);
    Prepare(0, "5", 1, 0);
    changes = 0;
    Type("1");
    EXPECT_EQ(changes, 1);
}

// ---- focus and mouse -------------------------------------------------------

TEST_F(NumEditFixture, EntryRewritesTheTextAndSelectsAll)
{
    // The text is set unfocused in grouped form. Entering must turn it into the plain editing
    // form, with all decimals present and grouping removed, select the whole text and call OnEnter
    // exactly once.
    edit->setDecimals(2);
    edit->setText(QStringLiteral("1.234,5"));
    int enters = 0;
    edit->OnEnter = [&] { ++enters; };
    Enter(edit);
    EXPECT_EQ(edit->text(), QStringLiteral("1234,50"));
    EXPECT_EQ(edit->selectedText(), edit->text());
    EXPECT_EQ(enters, 1);
}

TEST_F(NumEditFixture, LeavingKeepsTheTypedText)
{
    // Leaving the control does not rewrite the text. Only DisplayText formats it, here with the
    // grouping mark and a completed second decimal.
    Prepare(2, "1.234,5", 0, 0);
    Enter(other);
    EXPECT_EQ(edit->text(), QStringLiteral("1.234,5"));
    EXPECT_EQ(edit->DisplayText(), QStringLiteral("1.234,50"));
}

TEST_F(NumEditFixture, FirstClickSelectsAllLaterClicksPlaceTheCaret)
{
    edit->setDecimals(0);
    edit->setValue(123456);
    ASSERT_TRUE(other->hasFocus());
    // The click lands near the right end, inside the digits. A first click from another field
    // still selects the whole text rather than placing the caret.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 10, edit->height() / 2));
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), QStringLiteral("123456"));

    // The same click on the focused control now places the caret, so no selection remains.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 10, edit->height() / 2));
    EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(NumEditFixture, ClickEventsReachTheirHandlers)
{
    int clicks = 0;
    int downs = 0;
    edit->OnClick = [&] { ++clicks; };
    // The mouse-down handler counts only left-button presses, so a single click must give exactly
    // one of each count.
    edit->OnMouseDown = [&](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) { downs += b == Qt::LeftButton; };
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, 1);
}

TEST_F(NumEditFixture, AlignmentChangeAlignsTheBoxAndSelectsAll)
{
    Prepare(0, "42", 1, 0);
    edit->setAlignment(taLeftJustify);
    // The qualified call reads the underlying line edit's own Qt alignment, which is what the
    // focused editor uses for the text.
    EXPECT_TRUE(edit->QLineEdit::alignment().testFlag(Qt::AlignLeft));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("42"));
    edit->setAlignment(taCenter);
    EXPECT_TRUE(edit->QLineEdit::alignment().testFlag(Qt::AlignHCenter));
}

// ---- range check -----------------------------------------------------------

struct RangeCase {
    // An inclusive range, the text in the control when it is left, and whether leaving should
    // succeed.
    double min;
    double max;
    const char* text;
    bool passes;
};

void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << '"' << c.text << "\" in " << c.min << ".." << c.max;
}

class NumEditRange : public NumEditFixture, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(NumEditRange, LeavingChecksTheRange)
{
    const RangeCase& c = GetParam();
    // The limits are set before Prepare, so the range is already in force when the control is
    // entered.
    edit->setMinValue(c.min);
    edit->setMaxValue(c.max);
    Prepare(2, c.text, 0, 0);
    int outOfRange = 0;
    int exits = 0;
    int enters = 0;
    TNumEdit* sender = nullptr;
    edit->OnOutOfRange = [&](TNumEdit* s) {
        ++outOfRange;
        sender = s;
    };
    edit->OnExit = [&] { ++exits; };
    edit->OnEnter = [&] { ++enters; };

    // Tab is sent to the control itself, so the focus leaves in the way a user's keystroke would.
    QTest::keyClick(edit, Qt::Key_Tab);

    if (c.passes) {
        EXPECT_EQ(QApplication::focusWidget(), other);
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(outOfRange, 0);
    } else {
        EXPECT_EQ(QApplication::focusWidget(), edit);
        EXPECT_EQ(exits, 0);
        EXPECT_EQ(outOfRange, 1);
        EXPECT_EQ(sender, edit);
        EXPECT_EQ(enters, 0); // the focus comes back without a new entry
        EXPECT_EQ(edit->selectedText(), edit->text());
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.text));
    }
    // A handler was attached, so failures report through it and do not beep.
    EXPECT_EQ(beeps, 0);
}

// Both limits are inclusive: 1 and 10 pass, while 10,01 fails. When the minimum and maximum are
// both 0, any value passes, even "-999" and the empty text. Negative ranges work the same way.
INSTANTIATE_TEST_SUITE_P(Limits, NumEditRange,
    ::testing::Values(RangeCase{1, 10, "0", false}, RangeCase{1, 10, "11", false}, RangeCase{1, 10, "10", true},
        RangeCase{1, 10, "1", true}, RangeCase{1, 10, "5,5", true}, RangeCase{1, 10, "10,01", false},
        RangeCase{0, 0, "-999", true}, RangeCase{0, 0, "", true}, RangeCase{-5, -1, "-3", true},
        RangeCase{-5, -1, "3", false}, RangeCase{0, 10, "-1", false}),
    [](const ::testing::TestParamInfo<RangeCase>& info) {
        // Names the cases by index and outcome, so a failure shows which direction was expected.
        return "case" + std::to_string(info.index) + (info.param.passes ? "_passes" : "_fails");
    });

TEST_F(NumEditFixture, OutOfRangeWithoutHandlerBeeps)
{
    // No OnOutOfRange handler is attached here, so the failure must fall back to one beep.
    edit->setMinValue(1);
    edit->setMaxValue(10);
    Prepare(0, "0", 0, 0);
    Enter(other);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(beeps, 1);
}

TEST_F(NumEditFixture, TwoControlsOutOfRangeDoNotFightForTheFocus)
{
    // The second control is added after SetUp, so it is shown by hand. It is given the same range,
    // and its empty text also lies outside that range.
    auto* second = new TNumEdit(window.get());
    window->layout()->addWidget(second);
    second->show();
    for (TNumEdit* e : {edit, second}) {
        e->setMinValue(1);
        e->setMaxValue(10);
    }
    int secondReports = 0;
    int secondExits = 0;
    second->OnOutOfRange = [&](TNumEdit*) { ++secondReports; };
    second->OnExit = [&] { ++secondExits; };
    // Ends with the focus on the first control, whose text "0" fails the range.
    Prepare(0, "0", 0, 0);

    // The first control's failed check takes the focus back. The second control must not then
    // report or exit on that bounce, or the two would trade focus back and forth with no end.
    Enter(second);

    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(secondReports, 0);
    EXPECT_EQ(secondExits, 0);
}

// ---- display ---------------------------------------------------------------

struct DisplayCase {
    // The raw text, the decimals and the grouping setting, with the string DisplayText should show
    // for them.
    const char* text;
    int decimals;
    bool separator;
    const char* shown;
};

void PrintTo(const DisplayCase& c, std::ostream* os)
{
    *os << '"' << c.text << "\" with " << c.decimals << (c.separator ? " grouped" : "");
}

class NumEditDisplay : public NumEditFixture, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(NumEditDisplay, FormatsTheValue)
{
    const DisplayCase& c = GetParam();
    edit->setDecimals(std::uint8_t(c.decimals));
    edit->setShowSeparator(c.separator);
    edit->setText(QString::fromUtf8(c.text));
    // DisplayText is read without any focus change, so it is formatted from the current text
    // alone. For example, "-" shows as "0,00" and "12,7" at zero decimals shows as "13".
    EXPECT_EQ(edit->DisplayText(), QString::fromUtf8(c.shown));
}

INSTANTIATE_TEST_SUITE_P(Values, NumEditDisplay,
    ::testing::Values(DisplayCase{"", 0, true, "0"}, DisplayCase{"", 2, true, "0,00"},
        DisplayCase{"1234", 0, true, "1.234"}, DisplayCase{"1234", 0, false, "1234"},
        DisplayCase{"-1234567,891", 2, true, "-1.234.567,89"}, DisplayCase{"1.234,5", 2, true, "1.234,50"},
        DisplayCase{"12,7", 0, true, "13"}, DisplayCase{"-", 2, true, "0,00"}),
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(NumEditFixture, EntryShowsThePlainNumber)
{
    edit->setDecimals(0);
    edit->setShowSeparator(true);
    // Unfocused, the value is displayed with the grouping mark. Entering switches the text to the
    // plain form that can be edited.
    edit->setValue(1234);
    EXPECT_EQ(edit->DisplayText(), QStringLiteral("1.234"));
    Enter(edit);
    EXPECT_EQ(edit->text(), QStringLiteral("1234"));
}

// Columns of `image` that hold a pixel darker than the background.
std::pair<int, int> InkColumns(const QImage& image)
{
    // The start values are reversed, so an image with no dark pixel returns first > last.
    int first = image.width();
    int last = -1;
    // Skips a four-pixel border so that the frame and the corners never count as text.
    for (int y = 4; y < image.height() - 4; ++y)
        for (int x = 4; x < image.width() - 4; ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

TEST_F(NumEditFixture, UnfocusedDisplayIsPaintedWhereTheAlignmentSays)
{
    // A fixed width leaves room to tell the left, right and centre placements apart. Processing
    // events lets the value change be painted before the grab.
    edit->setFixedWidth(160);
    edit->setDecimals(2);
    edit->setValue(1234.5);
    QApplication::processEvents();

    const auto [rightFirst, rightLast] = InkColumns(edit->grab().toImage());
    // With the alignment as constructed, the ink lies in the right half and reaches within 12
    // pixels of the right edge.
    EXPECT_GT(rightFirst, edit->width() / 2);
    EXPECT_GE(rightLast, edit->width() - 12);

    edit->setAlignment(taLeftJustify);
    const auto [leftFirst, leftLast] = InkColumns(edit->grab().toImage());
    EXPECT_LT(leftFirst, 12);
    EXPECT_LT(leftLast, edit->width() / 2);

    edit->setAlignment(taCenter);
    const auto [centreFirst, centreLast] = InkColumns(edit->grab().toImage());
    // The midpoint of the ink must fall within 3 pixels of the box's middle.
    EXPECT_NEAR((centreFirst + centreLast) / 2, edit->width() / 2, 3);
}

// Rows of `image` that hold a pixel darker than the background, away from the frame.
std::pair<int, int> InkRows(const QImage& image)
{
    // The vertical margin is only three rows, so text in a box of natural height is not clipped
    // away, while the horizontal margin stays four pixels.
    int first = image.height();
    int last = -1;
    for (int y = 3; y < image.height() - 3; ++y)
        for (int x = 4; x < image.width() - 4; ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                first = std::min(first, y);
                last = std::max(last, y);
            }
    return {first, last};
}

// The text stands at the same height focused (the edit box draws it) and
// unfocused (the control draws it), in a box of its natural height and in a
// taller one as the consultation's filter row gives it.
TEST_F(NumEditFixture, FocusedAndUnfocusedTextStandAtTheSameHeight)
{
    // Grouping is off, so the focused and unfocused texts are the same "1234", and only their
    // placement can differ.
    edit->setFixedWidth(160);
    edit->setDecimals(0);
    edit->setShowSeparator(false);
    edit->setReadOnly(true);  // no caret in the focused picture
    edit->setValue(1234);
    // Names a directory for inspection images. Nothing is saved when it is empty.
    const QString out = qEnvironmentVariable("VELOR_TEST_OUT");
    // Checks both the height the control asks for and a taller 30-pixel box.
    for (int height : {edit->sizeHint().height(), 30}) {
        edit->setFixedHeight(height);
        // Moving the focus away first makes the control paint its own unfocused display before the
        // grab.
        other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QImage unfocused = edit->grab().toImage();
        Enter(edit);
        // Entering selects everything. Deselecting keeps the selection highlight from darkening
        // rows and distorting the ink rows.
        edit->deselect();
        QApplication::processEvents();
        const QImage focused = edit->grab().toImage();
        EXPECT_EQ(edit->text(), QStringLiteral("1234"));
        const auto [top, bottom] = InkRows(unfocused);
        ASSERT_LT(top, bottom) << "no text painted, height " << height;
        EXPECT_EQ(InkRows(focused), std::make_pair(top, bottom)) << "height " << height;
        // Besides matching each other, both pictures must keep the text centred, within 2 pixels,
        // in the box.
        EXPECT_NEAR((top + bottom) / 2.0, height / 2.0, 2.0) << "height " << height;

        if (!out.isEmpty()) {
            // Stacks the unfocused picture over the focused one with two red rows between them,
            // then saves the sheet scaled four times, with the height in the file name.
            QImage sheet(unfocused.width(), unfocused.height() * 2 + 2, QImage::Format_RGB32);
            sheet.fill(Qt::red);
            QPainter painter(&sheet);
            painter.drawImage(0, 0, unfocused);
            painter.drawImage(0, unfocused.height() + 2, focused);
            painter.end();
            sheet.scaled(sheet.size() * 4).save(out + QStringLiteral("/numedit_views_%1px_x4.png").arg(height));
        }
    }
}

} // namespace
