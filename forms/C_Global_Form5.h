#pragma once

#include "ScreenTexts.h"

#include <QDialog>

class QFrame;
class QToolButton;

// The frame of every library screen: a white tool bar along the top and a
// client area below it. Layout only; the behaviour comes with TF_Single_Form5.
class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    QWidget* Panel_ToolBar = nullptr;
    QWidget* Panel_TopToolBar = nullptr;
    QWidget* ToolBar1 = nullptr;
    QWidget* Panel_Separator_1 = nullptr;
    QWidget* Bevel_Panel = nullptr;

    // Where a screen puts its own components (everything below the tool bar).
    QWidget* clientArea() const { return m_client; }

    // A flat tool bar button of the house look (bold navy, picture above the
    // caption) placed at `left` in ToolBar1, 65 × 26.
    QToolButton* addToolButton(const QString& name, int left, const QString& caption, const QString& hint);
    // A divider in ToolBar1.
    QWidget* addToolDivider(const QString& name, int left, int width);

    // The screen's texts in a language; derived screens add theirs after
    // calling the base.
    virtual void applyLanguage(int language);

protected:
    // The window keeps Esc for a screen that decides what it means.
    void keyPressEvent(QKeyEvent* event) override;
    // The first show applies the active language and follows its changes
    // (the screen is fully built by then, so the derived texts apply too).
    void showEvent(QShowEvent* event) override;

private:
    QWidget* m_client = nullptr;
    bool m_followsLanguage = false;
};
