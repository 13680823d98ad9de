// The main window: the two conversion pages, the result box and the about
// panel. Its layout lives in main_form.ui; this class adds the handlers.
#pragma once

#include <array>

#include <QIcon>
#include <QWidget>

#include "conversion/code_page.h"
#include "conversion/lines.h"
#include "fixed_size.h"
#include "link_label.h"
#include "ui_main_form.h"

class QKeyEvent;

// The controls are members under their names in main_form.ui, inherited from
// the generated form class: pgc1, tstxt, tsasc, grp1, mmo1, lbledttxt, btn1,
// chk1 to chk6, lbledtasc, btn2, pnl1, img1, lbl1 to lbl7, grp2, btn3, btn4.
// The window owns them through Qt's parent tree.
class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT
public:
    // Converts in the system's ANSI code page, or in `codePage` where one is
    // given; it must outlive the window.
    explicit TForm1(const durerur::CodePage* codePage = nullptr, QWidget* parent = nullptr);

    // The button glyphs: 0 a magnifying glass, 1 an exit sign.
    std::array<QIcon, 2> il1;

    // Text to codes: the codes of the text in lbledttxt, in the layout that
    // chk1 to chk3 choose, replace the result box.
    void btn1Click();
    // Codes to text: the characters of the codes in lbledtasc, in the layout
    // that chk4 to chk6 choose, replace the result box. A code that is no
    // valid number throws EConvertError, after the result box was emptied.
    void btn2Click();
    // Closes the window.
    void btn3Click();
    // Empties the result box after a page switch.
    void pgc1Change();
    // Opens the maker's software page in the web browser; failure is silent.
    void lbl6Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The window keeps its fixed size whoever resizes it (see FixedSize).
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
    void showEvent(QShowEvent* event) override;

private:
    // The steps of building the window, in this order, after setupUi.
    void setGlyphs();
    void scaleLogo();
    void fitTextToFont();
    void setUpInput();
    void bindHandlers();

    const durerur::CodePage& codePage() const;
    void centreFrameOnScreen();
    // Connects `signal` of `sender` to `handler`; an exception that escapes
    // the handler is shown by showException.
    template <typename Sender, typename Signal>
    void bind(Sender* sender, Signal signal, void (TForm1::*handler)());
    bool filterEvent(QWidget* control, QEvent* event);
    bool handleKey(QWidget* control, const QKeyEvent& key);
    bool insertWholeCharacters(const QKeyEvent& key);
    void showResult(const durerur::Lines& lines);
    QPushButton* visiblePageButton(bool cancel) const;
    void moveFocusWithinPage(QWidget* from, bool forward);
    void focusFieldAfterSwitch();
    void markEnterButton(QWidget* focus);

    const durerur::CodePage* codePage_;
    bool centred_ = false;
    FixedSize fixedSize_;
};
