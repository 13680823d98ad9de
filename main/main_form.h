// The main window: the two conversion pages, the result box and the about
// panel. Its layout lives in main_form.ui; this class adds the handlers.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <QIcon>
#include <QWidget>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class LinkLabel;

namespace Ui {
class TForm1;
}

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

private:
    std::unique_ptr<Ui::TForm1> ui;

public:
    // The controls; the window owns them through Qt's parent tree.
    QTabWidget* pgc1;
    QWidget* tstxt;
    QWidget* tsasc;
    QGroupBox* grp1;
    QPlainTextEdit* mmo1;
    QLineEdit* lbledttxt;
    QPushButton* btn1;
    QCheckBox* chk1;
    QCheckBox* chk2;
    QCheckBox* chk3;
    QLineEdit* lbledtasc;
    QCheckBox* chk4;
    QCheckBox* chk5;
    QCheckBox* chk6;
    QPushButton* btn2;
    QFrame* pnl1;
    QLabel* img1;
    QLabel* lbl1;
    QLabel* lbl2;
    QGroupBox* grp2;
    LinkLabel* lbl3;
    QLabel* lbl4;
    LinkLabel* lbl5;
    QPushButton* btn3;
    QPushButton* btn4;
    LinkLabel* lbl6;
    // The button glyphs: 0 a magnifying glass, 1 an exit sign.
    std::array<QIcon, 2> il1;
    QLabel* lbl7;

public:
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

private:
    // Connects `signal` of `sender` to `handler`; an exception that escapes
    // the handler is shown by showException.
    template <typename Sender, typename Signal>
    void bind(Sender* sender, Signal signal, void (TForm1::*handler)());
    void showResult(const std::vector<std::u16string>& lines);
    QPushButton* visiblePageButton(bool cancel) const;
    void moveFocusWithinPage(QWidget* from, bool forward);
    void focusFieldAfterSwitch();
};
