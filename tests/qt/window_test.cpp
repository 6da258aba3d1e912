// The dialog on Qt widgets, built from the program's template with the real
// controls module, driven through the services the program uses and through
// real key and mouse events, with a dialog procedure that records what it is
// sent.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAbstractButton>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QWindow>
#include <functional>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QToolButton>
#include <memory>
#include <QScrollBar>
#include <QTextBlock>

#include "dialog.h"
#include "helpwin.h"
#include "ids.h"
#include "qtdialog.h"
#include "qttest.h"
#include "wndclass.h"
#include "widgets.h"

namespace {

using qttest::Sent;
using qttest::base_units;
using qttest::sent;
using win::qt::QtDialog;

const Qt::KeyboardModifiers kNone = Qt::NoModifier;

// The services' side of a user: keys and clicks go through Qt, then the
// message loop's steps run until nothing is queued.
class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    lib_ = LoadLibrary("bwcc.dll");
    ASSERT_GT(lib_, 32);
    accel_ = LoadAccelerators(win::qt::kProgramInstance, "CalcMenuAccel");
    ASSERT_NE(accel_, 0);
    win::clear_posted();
    sent().clear();
    h_ = CreateDialog(win::qt::kProgramInstance, "CalcDlg", 0, proc());
    ASSERT_NE(h_, 0);
    dlg_ = dynamic_cast<QtDialog *>(win::dialog_of(h_));
    ASSERT_NE(dlg_, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    activate(window());
    pump();
    sent().clear();
  }

  void TearDown() override {
    if (h_) DestroyWindow(h_);
    if (lib_ > 32) FreeLibrary(lib_);
    win::clear_posted();
  }

  virtual DLGPROC proc() const { return qttest::recorder; }
  QWidget *window() const { return dlg_->window(); }
  HWND item(int id) const { return GetDlgItem(h_, id); }
  QWidget *w(int id) const { return win::qt::widget_of(item(id)); }
  int focus_id() const { return GetDlgCtrlID(GetFocus()); }

  void pump() { win::qt::pump(h_, accel_); }
  void activate(QWidget *top) {
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
  }
  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(window(), k, m);
    pump();
  }
  void type(const QString &s) {
    QTest::keyClicks(window(), s);
    pump();
  }
  void click(int id) {
    QTest::mouseClick(w(id), Qt::LeftButton);
    pump();
  }
  void focus(int id) {
    SetFocus(item(id));
    pump();
    sent().clear();
  }
  std::string text(int id) const {
    char t[256];
    GetDlgItemText(h_, id, t, sizeof t);
    return t;
  }

  // A control's notification as the procedure receives it.
  Sent note(int id, WORD code) const { return {WM_COMMAND, static_cast<WPARAM>(id), MAKELONG(item(id), code)}; }
  static Sent command(int id, LPARAM lParam) { return {WM_COMMAND, static_cast<WPARAM>(id), lParam}; }

  HINSTANCE lib_ = 0;
  HACCEL accel_ = 0;
  HWND h_ = 0;
  QtDialog *dlg_ = nullptr;
};

// --- The template --------------------------------------------------------

TEST_F(Window, EveryControlSitsWhereTheTemplatePutsItInDialogUnits) {
  QSizeF base = base_units(8);
  auto px = [&](int du) { return static_cast<int>(std::lround(du * base.width() / 4)); };
  auto py = [&](int du) { return static_cast<int>(std::lround(du * base.height() / 8)); };
  const win::rc::Dialog &t = dlg_->tmpl();
  ASSERT_EQ(dlg_->count(), 41);
  for (int i = 0; i < dlg_->count(); ++i) {
    const win::rc::Control &c = t.controls[i];
    SCOPED_TRACE("control " + std::to_string(i + 1) + " \"" + c.text + "\" id " + std::to_string(c.id));
    // In the client area, whatever widget holds it (a group box holds its buttons).
    QWidget *w = dlg_->widget(i);
    QRect g(w->mapTo(dlg_->client(), QPoint(0, 0)), w->size());
    EXPECT_EQ(g.left(), px(c.x));
    EXPECT_EQ(g.top(), py(c.y));
    EXPECT_EQ(g.right() + 1, px(c.x + c.cx));
    EXPECT_EQ(g.bottom() + 1, py(c.y + c.cy));
    EXPECT_TRUE(dlg_->widget(i)->isVisible());
  }
  EXPECT_EQ(dlg_->client()->size(), QSize(px(317), py(138)));
}

TEST_F(Window, IsAnOverlappedWindowWithCaptionSystemMenuAndMinimiseBoxOnly) {
  Qt::WindowFlags f = window()->windowFlags();
  EXPECT_TRUE(window()->isWindow());
  EXPECT_TRUE(f & Qt::WindowTitleHint);
  EXPECT_TRUE(f & Qt::WindowSystemMenuHint);
  EXPECT_TRUE(f & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(window()->minimumSize(), window()->maximumSize());  // no sizing border
  EXPECT_EQ(window()->windowTitle(), QStringLiteral("Corvanta"));
  // The menu bar is above the client area, which is the template's size.
  EXPECT_EQ(dlg_->client()->geometry().top(), dlg_->menu_bar()->geometry().bottom() + 1);
  EXPECT_EQ(window()->height(), dlg_->client()->geometry().bottom() + 1);
}

// The title bar and the task switcher show the calculator, not a generic
// window's icon: the desktop theme's picture of the program, or the same
// picture compiled in.
TEST_F(Window, CarriesTheProgramsIcon) {
  const QIcon icon = window()->windowIcon();
  ASSERT_FALSE(icon.isNull());
  for (int size : {16, 32, 64})
    EXPECT_EQ(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32),
              program_icon().pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32))
        << size;
}

// The style's standard icons are read when first drawn, and are then the
// desktop style's own pictures, the menu bar's extension button's too.
TEST_F(Window, StandardIconsAreTheDesktopStylesPictures) {
  auto *proxy = qobject_cast<QProxyStyle *>(QApplication::style());
  ASSERT_NE(proxy, nullptr);
  std::unique_ptr<QStyle> desktop(QStyleFactory::create(proxy->baseStyle()->name()));
  ASSERT_NE(desktop, nullptr);
  auto image = [](const QIcon &icon, int size) {
    return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
  };
  const QStyle::StandardPixmap icons[] = {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_MessageBoxCritical,
                                          QStyle::SP_TitleBarCloseButton, QStyle::SP_ArrowBack};
  for (QStyle::StandardPixmap sp : icons) {
    SCOPED_TRACE(sp);
    QIcon got = QApplication::style()->standardIcon(sp), want = desktop->standardIcon(sp);
    EXPECT_EQ(got.isNull(), want.isNull());
    EXPECT_EQ(got.availableSizes(), want.availableSizes());
    for (int size : {16, 32}) EXPECT_EQ(image(got, size), image(want, size)) << size;
  }
  auto *extension = dlg_->menu_bar()->findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"));
  ASSERT_NE(extension, nullptr);
  EXPECT_EQ(image(extension->icon(), 16), image(desktop->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton), 16));
}

TEST(WindowScale, TheTemplateKeepsItsProportionsAtAnyFontSize) {
  // The same template at 8 and at 16 points: every pixel measure follows
  // the font, so the larger dialog is the smaller one enlarged.
  auto make = [](int points) {
    std::string rc = "Mini DIALOG 0, 0, 200, 100\nSTYLE WS_OVERLAPPED | WS_CAPTION\nCAPTION \"Mini\"\nFONT " +
                     std::to_string(points) +
                     ", \"MS Sans Serif\"\nBEGIN\n"
                     "  CONTROL \"\", 1, \"EDIT\", WS_BORDER | WS_CHILD | WS_VISIBLE, 10, 20, 160, 40\n"
                     "END\n";
    return win::rc::parse(rc).dialogs.at(0);
  };
  win::rc::Dialog small = make(8), large = make(16);
  auto a = QtDialog::create(small, nullptr), b = QtDialog::create(large, nullptr);
  ASSERT_TRUE(a && b);
  QSizeF ua = base_units(8), ub = base_units(16);
  QRect ra = a->widget(0)->geometry(), rb = b->widget(0)->geometry();
  EXPECT_NEAR(rb.width() / double(ra.width()), ub.width() / ua.width(), 0.02);
  EXPECT_NEAR(rb.height() / double(ra.height()), ub.height() / ua.height(), 0.05);
  EXPECT_NEAR(rb.left() / double(ra.left()), ub.width() / ua.width(), 0.1);
  // Width against height: the template's 4 : 1, in base units.
  EXPECT_NEAR(ra.width() / ua.width() * 4, 160, 1);
  EXPECT_NEAR(ra.height() / ua.height() * 8, 40, 1);
}

TEST(WindowScript, MenuAndDescriptionsComeFromTheScriptTheDialogIsFrom) {
  // Another script than the program's: its dialog takes that script's menu
  // and string table; a template handed without its script has neither.
  const win::rc::Script s = win::rc::parse(
      "M MENU\nBEGIN\n  MENUITEM \"Go\", 7\nEND\n"
      "STRINGTABLE\nBEGIN\n  1, \"What the field is for\"\nEND\n"
      "D DIALOG 0, 0, 100, 50\nSTYLE WS_OVERLAPPED | WS_CAPTION\nMENU M\nBEGIN\n"
      "  CONTROL \"\", 1, \"EDIT\", WS_BORDER | WS_CHILD | WS_VISIBLE, 10, 10, 80, 12\n"
      "END\n");
  auto handed = QtDialog::create(s.dialogs.at(0), nullptr, &s);
  ASSERT_TRUE(handed);
  ASSERT_NE(handed->menu_bar(), nullptr);
  ASSERT_EQ(handed->menu_bar()->actions().size(), 1);
  EXPECT_EQ(handed->menu_bar()->actions()[0]->text(), QStringLiteral("Go"));
  EXPECT_EQ(handed->widget(0)->accessibleDescription(), QStringLiteral("What the field is for"));

  auto bare = QtDialog::create(s.dialogs.at(0), nullptr);
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->menu_bar(), nullptr);
  EXPECT_TRUE(bare->widget(0)->accessibleDescription().isEmpty());
}

TEST_F(Window, MenuShowsItsShortcutTextsAndPostsItsCommands) {
  QList<QAction *> bar = dlg_->menu_bar()->actions();
  ASSERT_EQ(bar.size(), 6);
  const char *names[] = {"File", "View", "Calculate", "Memory", "Options", "Help"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bar[i]->text(), QString::fromUtf8(names[i]));
  QList<QAction *> file = bar[0]->menu()->actions(), view = bar[1]->menu()->actions(),
                   options = bar[4]->menu()->actions(), help = bar[5]->menu()->actions();
  // The key at an item's right is its shortcut, apart from its name, so a
  // screen reader says each on its own.
  ASSERT_EQ(file.size(), 1);
  EXPECT_EQ(file[0]->text(), QStringLiteral("Exit"));
  EXPECT_EQ(file[0]->shortcut(), QKeySequence(Qt::Key_F3));
  ASSERT_EQ(view.size(), 1);
  EXPECT_EQ(view[0]->text(), QStringLiteral("Schedule"));
  EXPECT_EQ(view[0]->shortcut(), QKeySequence(Qt::Key_F5));
  ASSERT_FALSE(options.isEmpty());
  EXPECT_EQ(options.back()->text(), QStringLiteral("Decimal Comma"));
  EXPECT_EQ(options.back()->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
  ASSERT_EQ(help.size(), 5);
  EXPECT_EQ(help[0]->text(), QStringLiteral("Contents"));
  EXPECT_EQ(help[0]->shortcut(), QKeySequence(Qt::Key_F1));
  EXPECT_TRUE(help[1]->shortcut().isEmpty());
  EXPECT_EQ(help[1]->text(), QStringLiteral("Ombrell"));
  EXPECT_EQ(help[2]->text(), QStringLiteral("Close Help"));
  EXPECT_EQ(help[2]->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F1));
  EXPECT_TRUE(help[3]->isSeparator());
  EXPECT_EQ(help[4]->text(), QStringLiteral("About"));
  struct Row {
    int command;
    const char *text;
    QKeySequence key;
  };
  const Row rows[] = {
      {CM_RECALC, "ReCalc", QKeySequence(Qt::Key_F9)},
      {CM_CLEAR, "Clear", QKeySequence(Qt::CTRL | Qt::Key_L)},
      {CM_SIGN, "+/-", QKeySequence(Qt::CTRL | Qt::Key_N)},
      {CM_MULT, "* 12", QKeySequence(Qt::CTRL | Qt::Key_M)},
      {CM_DIV, "/ 12", QKeySequence(Qt::CTRL | Qt::Key_D)},
      {CM_MEM1, "Mem 1", QKeySequence(Qt::CTRL | Qt::Key_1)},
      {CM_MEM1 + 5, "Mem 6", QKeySequence(Qt::CTRL | Qt::Key_6)},
      {CM_RCL1, "Rcl 1", QKeySequence(Qt::ALT | Qt::Key_1)},
      {CM_RCL1 + 5, "Rcl 6", QKeySequence(Qt::ALT | Qt::Key_6)},
      {CM_CALC_OPT, "Auto Recalc", QKeySequence(Qt::CTRL | Qt::Key_R)},
      {CM_MULT_OPT, "* 12 on Every Term", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M)},
      {CM_DIV_OPT, "/ 12 on Every Rate", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D)},
      {CM_BEGIN, "Payments at Start of Period", QKeySequence(Qt::CTRL | Qt::Key_B)},
      {CM_COMMA, "Decimal Comma", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.text);
    QAction *a = dlg_->command(r.command);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), QString::fromUtf8(r.text));
    EXPECT_EQ(a->shortcut(), r.key);
  }

  help[4]->trigger();
  EXPECT_TRUE(sent().empty());  // posted, not sent
  pump();
  EXPECT_EQ(sent(), std::vector<Sent>{command(CM_ABOUT, 0)});
}

TEST_F(Window, AMenuItemCheckedOnceIsACheckItem) {
  QAction *item = dlg_->command(CM_BEGIN);
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(item->text(), QStringLiteral("Payments at Start of Period"));
  HMENU m = GetMenu(h_);
  ASSERT_EQ(m, h_);
  EXPECT_EQ(CheckMenuItem(m, CM_BEGIN, MF_BYCOMMAND | MF_CHECKED), (DWORD)MF_UNCHECKED);
  EXPECT_TRUE(item->isCheckable());
  EXPECT_TRUE(item->isChecked());
  EXPECT_EQ(GetMenuState(m, CM_BEGIN, MF_BYCOMMAND), (UINT)MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(m, CM_BEGIN, MF_BYCOMMAND | MF_UNCHECKED), (DWORD)MF_CHECKED);
  EXPECT_TRUE(item->isCheckable());
  EXPECT_FALSE(item->isChecked());
  // The others are plain items until checked; one the menu lacks has none.
  EXPECT_FALSE(dlg_->menu_bar()->actions()[1]->menu()->actions()[0]->isCheckable());
  EXPECT_EQ(CheckMenuItem(m, 999, MF_BYCOMMAND | MF_CHECKED), (DWORD)-1);
}

TEST_F(Window, ADescriptionSetIsTheScreenReadersUntilCleared) {
  QWidget *payment = w(ID_PAYMENT), *autocalc = w(ID_CALC_OPT);
  EXPECT_TRUE(payment->accessibleDescription().isEmpty());
  SetDlgItemDescription(h_, ID_PAYMENT, "Paid at the start of each period");
  EXPECT_EQ(payment->accessibleDescription(), QStringLiteral("Paid at the start of each period"));
  char t[64];
  GetDlgItemDescription(h_, ID_PAYMENT, t, sizeof t);
  EXPECT_STREQ(t, "Paid at the start of each period");
  SetDlgItemDescription(h_, ID_PAYMENT, "");
  EXPECT_TRUE(payment->accessibleDescription().isEmpty());
  // Cleared, a control gets back the description of its string resource.
  SetDlgItemDescription(h_, ID_CALC_OPT, "Something else");
  SetDlgItemDescription(h_, ID_CALC_OPT, "");
  EXPECT_EQ(autocalc->accessibleDescription(), QStringLiteral("Solve again after every change"));
}

TEST_F(Window, MenuItemsTakeCheckMarksAndTipsByCommand) {
  HMENU menu = GetMenu(h_);
  ASSERT_EQ(menu, h_);
  QAction *a = dlg_->command(CM_CALC_OPT);
  ASSERT_NE(a, nullptr);
  // An item becomes a check item with its first mark; each call says what
  // the mark was.
  EXPECT_FALSE(a->isCheckable());
  EXPECT_EQ(CheckMenuItem(menu, CM_CALC_OPT, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_TRUE(a->isCheckable());
  EXPECT_TRUE(a->isChecked());
  EXPECT_EQ(CheckMenuItem(menu, CM_CALC_OPT, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  EXPECT_FALSE(a->isChecked());
  EXPECT_EQ(CheckMenuItem(menu, 999, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(-1));
  EXPECT_EQ(CheckMenuItem(0, CM_CALC_OPT, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(-1));

  // A tip shows on the item and the control, and a screen reader hears it
  // after what the control is for.
  SetMenuItemTip(menu, CM_MEM1, "Memory 1: Term 360");
  EXPECT_EQ(dlg_->command(CM_MEM1)->toolTip(), QStringLiteral("Memory 1: Term 360"));
  QAccessibleInterface *item = QAccessible::queryAccessibleInterface(dlg_->command(CM_MEM1));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(QAccessible::Name), QStringLiteral("Mem 1"));
  EXPECT_EQ(item->text(QAccessible::Description), QStringLiteral("Memory 1: Term 360"));
  ASSERT_NE(item->actionInterface(), nullptr);
  EXPECT_EQ(item->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
            QStringList{QStringLiteral("Ctrl+1")});
  SetDlgItemTip(h_, ID_MEM[0], "Memory 1: Term 360");
  QWidget *button = dlg_->widget(dlg_->index_of_id(ID_MEM[0]));
  EXPECT_EQ(button->toolTip(), QStringLiteral("Memory 1: Term 360"));
  EXPECT_EQ(button->accessibleDescription(),
            QStringLiteral("Store the five values and the note in memory 1. Memory 1: Term 360"));
  SetDlgItemTip(h_, ID_MEM[0], "");
  EXPECT_EQ(button->accessibleDescription(), QStringLiteral("Store the five values and the note in memory 1"));
}

// The bar in keyboard mode gives the keyboard back to the field on
// Escape, also after the window was deactivated in the mode (Wayland
// compositors deactivate it when a keyboard comes or goes), which Qt ends
// leaving the bar focused: the mode comes back when the window does.
TEST_F(Window, TheMenuBarsKeyboardModeOutlastsDeactivationAndEscapeLeavesIt) {
  QMenuBar *bar = dlg_->menu_bar();
  QWidget other;
  other.resize(100, 100);
  // As the window system delivers keys: to the window, which hands them
  // to the bar when it has the keyboard.
  auto press = [&](Qt::Key k) {
    QTest::keyClick(window()->windowHandle(), k);
    pump();
  };
  struct Row {
    const char *name;
    std::function<void()> act;
  };
  const std::vector<Row> rows = {
      {"the mode alone", [] {}},
      {"another window active for a while", [&] {
         other.show();
         activate(&other);
         activate(window());
       }},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    activate(window());
    SetDlgItemText(h_, ID_TERM, "42");
    focus(ID_TERM);
    SendDlgItemMessage(h_, ID_TERM, EM_SETSEL, 0, MAKELONG(2, 2));
    press(Qt::Key_F10);
    ASSERT_TRUE(bar->hasFocus());
    ASSERT_EQ(bar->activeAction(), bar->actions().first());
    r.act();
    pump();
    EXPECT_TRUE(bar->hasFocus());
    EXPECT_EQ(bar->activeAction(), bar->actions().first());
    press(Qt::Key_Escape);
    EXPECT_EQ(bar->activeAction(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), w(ID_TERM));
    press(Qt::Key_7);
    EXPECT_NE(text(ID_TERM).find('7'), std::string::npos) << text(ID_TERM);
    EXPECT_EQ(focus_id(), ID_TERM);
    other.hide();
  }
}

TEST_F(Window, RadioButtonsAndCheckBoxesAreTheModulesClasses) {
  EXPECT_STREQ(w(ID_SOLVE_TERM)->metaObject()->className(), "BorRadio");
  EXPECT_STREQ(w(ID_MULT_OPT)->metaObject()->className(), "BorCheck");
  EXPECT_STREQ(window()->metaObject()->className(), "BorDialog");
}

// --- Keyboard focus ------------------------------------------------------

TEST_F(Window, TabAndShiftTabCycleTheFiveValueFieldsAndWrap) {
  focus(ID_TERM);
  std::vector<int> order;
  for (int k = 0; k < 5; ++k) {
    key(Qt::Key_Tab);
    order.push_back(focus_id());
  }
  EXPECT_EQ(order, (std::vector<int>{ID_RATE, ID_PRESENT, ID_PAYMENT, ID_FUTURE, ID_TERM}));
  order.clear();
  for (int k = 0; k < 5; ++k) {
    key(Qt::Key_Tab, Qt::ShiftModifier);
    order.push_back(focus_id());
  }
  EXPECT_EQ(order, (std::vector<int>{ID_FUTURE, ID_PAYMENT, ID_PRESENT, ID_RATE, ID_TERM}));
  // Each step is one focus change: the field left, then the field entered.
  focus(ID_PAYMENT);
  key(Qt::Key_Tab);
  EXPECT_EQ(sent(), (std::vector<Sent>{note(ID_PAYMENT, EN_KILLFOCUS), note(ID_FUTURE, EN_SETFOCUS)}));
  // Tab on a button or radio button goes to the next of the five.
  focus(ID_CLEAR);
  key(Qt::Key_Tab);
  EXPECT_EQ(focus_id(), ID_TERM);
  focus(ID_SOLVE_TERM);
  key(Qt::Key_Tab);
  EXPECT_EQ(focus_id(), ID_TERM);
}

TEST_F(Window, FocusNotificationsComeOnceAtEveryMoveAndNeverOtherwise) {
  struct Row {
    const char *name;
    std::function<void()> act;
    std::vector<Sent> expected;
    int focus_after;
  };
  QWidget other;
  other.resize(100, 100);
  const std::vector<Row> rows = {
      {"a click into another field", [&] { click(ID_RATE); },
       {note(ID_TERM, EN_KILLFOCUS), note(ID_RATE, EN_SETFOCUS)}, ID_RATE},
      {"a click into the field with the focus", [&] { click(ID_TERM); }, {}, ID_TERM},
      {"SetFocus to the field with the focus", [&] { SetFocus(item(ID_TERM)); }, {}, ID_TERM},
      {"SetFocus to another field", [&] { SetFocus(item(ID_FUTURE)); },
       {note(ID_TERM, EN_KILLFOCUS), note(ID_FUTURE, EN_SETFOCUS)}, ID_FUTURE},
      {"a click on a push button", [&] { click(ID_CLEAR); },
       {note(ID_TERM, EN_KILLFOCUS), note(ID_CLEAR, BN_CLICKED)}, ID_CLEAR},
      {"a click on a static text", [&] { QTest::mouseClick(dlg_->widget(6), Qt::LeftButton); }, {}, ID_TERM},
      {"a message box", [&] {
         qttest::Boxes boxes;
         MessageBox(h_, "text", "caption", MB_OK);
       }, {}, ID_TERM},
      {"another window active for a while", [&] {
         other.show();
         activate(&other);
         activate(window());
       }, {}, ID_TERM},
      {"the help window opened, then clicked into", [&] {
         show_help(HELP_CONTEXT, HELP_ABOUT);
         QWidget *hw = help_window();
         ASSERT_NE(hw, nullptr);
         ASSERT_TRUE(QTest::qWaitForWindowExposed(hw));
         activate(hw);
         activate(window());
         show_help(HELP_QUIT, 0);
       }, {}, ID_TERM},
      // Only the procedure's chance to bring the pop-up's items up to date.
      {"a menu opened and closed", [&] {
         QMenu *m = dlg_->menu_bar()->actions()[0]->menu();
         m->popup(window()->mapToGlobal(QPoint(10, 10)));
         ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
         QTest::keyClick(m, Qt::Key_Escape);
       }, {{WM_INITMENUPOPUP, static_cast<WPARAM>(h_), MAKELONG(0, 0)}}, ID_TERM},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    activate(window());
    focus(ID_TERM);
    r.act();
    pump();
    EXPECT_EQ(sent(), r.expected);
    EXPECT_EQ(focus_id(), r.focus_after);
    // Qt's focus is where the dialog's is.
    activate(window());
    pump();
    EXPECT_EQ(QApplication::focusWidget(), w(r.focus_after));
    other.hide();
  }
}

BOOL no_first_focus(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  qttest::recorder(hDlg, msg, wParam, lParam);
  return 0;
}

TEST(WindowFocus, ADialogWithoutAFocusGivesItToItsFirstTabStopWhenActive) {
  HINSTANCE lib = LoadLibrary("bwcc.dll");
  ASSERT_GT(lib, 32);
  sent().clear();
  HWND h = CreateDialog(win::qt::kProgramInstance, "CalcDlg", 0, no_first_focus);
  ASSERT_NE(h, 0);
  EXPECT_EQ(GetFocus(), 0);
  QWidget *top = win::qt::widget_of(h);
  top->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(top));
  win::qt::pump(h, 0);
  HWND term = GetDlgItem(h, ID_TERM);
  EXPECT_EQ(GetFocus(), term);
  EXPECT_EQ(QApplication::focusWidget(), win::qt::widget_of(term));
  EXPECT_EQ(sent(), (std::vector<Sent>{{WM_INITDIALOG, term, 0}, {WM_COMMAND, ID_TERM, MAKELONG(term, EN_SETFOCUS)}}));
  DestroyWindow(h);
  FreeLibrary(lib);
}

// --- Plain buttons -------------------------------------------------------

TEST_F(Window, PlainButtonsOnlyReportAClickAndTheProgramSetsTheirState) {
  const std::vector<std::pair<const char *, int>> rows = {
      {"radio Term", ID_SOLVE_TERM},
      {"radio Rate", ID_SOLVE_RATE},
      {"radio Present Value", ID_SOLVE_PRESENT},
      {"radio Payment", ID_SOLVE_PAYMENT},
      {"radio Future Value", ID_SOLVE_FUTURE},
      {"check * 12", ID_MULT_OPT},
      {"check / 12", ID_DIV_OPT},
      {"check Auto Recalc", ID_CALC_OPT},
  };
  for (auto [name, id] : rows) {
    SCOPED_TRACE(name);
    for (int state : {0, 1}) {
      CheckDlgButton(h_, id, state);
      focus(ID_TERM);
      click(id);
      EXPECT_EQ(sent(), (std::vector<Sent>{note(ID_TERM, EN_KILLFOCUS), note(id, BN_CLICKED)}));
      EXPECT_EQ(IsDlgButtonChecked(h_, id), static_cast<UINT>(state));
      EXPECT_EQ(static_cast<QAbstractButton *>(w(id))->isChecked(), state == 1);
    }
  }
  CheckRadioButton(h_, ID_SOLVE_TERM, ID_SOLVE_FUTURE, ID_SOLVE_PRESENT);
  for (int id = ID_SOLVE_TERM; id <= ID_SOLVE_FUTURE; ++id)
    EXPECT_EQ(IsDlgButtonChecked(h_, id), id == ID_SOLVE_PRESENT ? 1u : 0u) << id;
  CheckDlgButton(h_, ID_SOLVE_PRESENT, 0);  // the program may clear them all
  EXPECT_EQ(IsDlgButtonChecked(h_, ID_SOLVE_PRESENT), 0u);
}

TEST_F(Window, KeysOfTheRadioGroupAndTheButtons) {
  struct Row {
    const char *name;
    int from;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int focus_after;
    std::vector<int> clicked;  // the ids reported as clicked
    bool cancel;               // IDCANCEL from no control
  };
  const std::vector<Row> rows = {
      {"Down moves to the next radio button and chooses it", ID_SOLVE_TERM, Qt::Key_Down, kNone, ID_SOLVE_RATE,
       {ID_SOLVE_RATE}, false},
      {"Right does the same", ID_SOLVE_PRESENT, Qt::Key_Right, kNone, ID_SOLVE_PAYMENT, {ID_SOLVE_PAYMENT}, false},
      {"Up from the first wraps to the last", ID_SOLVE_TERM, Qt::Key_Up, kNone, ID_SOLVE_FUTURE, {ID_SOLVE_FUTURE},
       false},
      {"Down from the last wraps to the first", ID_SOLVE_FUTURE, Qt::Key_Down, kNone, ID_SOLVE_TERM, {ID_SOLVE_TERM},
       false},
      {"Space chooses the focused radio button", ID_SOLVE_PRESENT, Qt::Key_Space, kNone, ID_SOLVE_PRESENT,
       {ID_SOLVE_PRESENT}, false},
      {"Space clicks a push button", ID_CLEAR, Qt::Key_Space, kNone, ID_CLEAR, {ID_CLEAR}, false},
      {"Space clicks a check box", ID_MULT_OPT, Qt::Key_Space, kNone, ID_MULT_OPT, {ID_MULT_OPT}, false},
      {"arrows do nothing on a push button", ID_CLEAR, Qt::Key_Down, kNone, ID_CLEAR, {}, false},
      {"arrows do nothing on a check box", ID_DIV_OPT, Qt::Key_Right, kNone, ID_DIV_OPT, {}, false},
      {"Escape in a field is cancel", ID_RATE, Qt::Key_Escape, kNone, ID_RATE, {}, true},
      {"Escape on a button is cancel", ID_CLEAR, Qt::Key_Escape, kNone, ID_CLEAR, {}, true},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    CheckRadioButton(h_, ID_SOLVE_TERM, ID_SOLVE_FUTURE, 0);
    CheckDlgButton(h_, ID_MULT_OPT, 0);
    focus(r.from);
    key(r.key, r.mods);
    EXPECT_EQ(focus_id(), r.focus_after);
    std::vector<Sent> expected;
    for (int id : r.clicked) expected.push_back(note(id, BN_CLICKED));
    if (r.cancel) expected.push_back(command(IDCANCEL, 0));
    EXPECT_EQ(sent(), expected);
    // Only the program checks a button.
    for (int id : {ID_SOLVE_TERM, ID_SOLVE_RATE, ID_SOLVE_PRESENT, ID_SOLVE_PAYMENT, ID_SOLVE_FUTURE, ID_MULT_OPT})
      EXPECT_EQ(IsDlgButtonChecked(h_, id), 0u) << id;
  }
}

TEST_F(Window, AcceleratorsTakeTheirKeysBeforeAnyControl) {
  struct Row {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int command;  // 0: none
  };
  const std::vector<Row> rows = {
      {"F1", Qt::Key_F1, kNone, CM_F1},
      {"F3", Qt::Key_F3, kNone, CM_F3},
      {"Alt+n", Qt::Key_N, Qt::AltModifier, CM_NOTES},
      {"Alt+t", Qt::Key_T, Qt::AltModifier, CM_TERM},
      {"Alt+f", Qt::Key_F, Qt::AltModifier, CM_SOLVE},
      {"Enter", Qt::Key_Return, kNone, CM_NEXT},
      {"Enter of the keypad", Qt::Key_Enter, Qt::KeypadModifier, CM_NEXT},
      {"Shift+F1, Close Help, is not F1", Qt::Key_F1, Qt::ShiftModifier, CM_CLOSEHELP},
      {"Ctrl+F1 is not F1", Qt::Key_F1, Qt::ControlModifier, 0},
      {"Alt+Shift+n is not Alt+n", Qt::Key_N, Qt::AltModifier | Qt::ShiftModifier, 0},
      {"Ctrl+Alt+t is not Alt+t", Qt::Key_T, Qt::AltModifier | Qt::ControlModifier, 0},
      {"Shift+Enter is not Enter", Qt::Key_Return, Qt::ShiftModifier, 0},
      {"Ctrl+B", Qt::Key_B, Qt::ControlModifier, CM_BEGIN},
      {"Ctrl+T, Convert Rate", Qt::Key_T, Qt::ControlModifier, CM_CONVERT},
      {"Ctrl+Shift+B is not Ctrl+B", Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier, 0},
      {"Alt+Backspace", Qt::Key_Backspace, Qt::AltModifier, CM_UNDO},
      {"Alt+Shift+Backspace", Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier, CM_REDO},
      {"Ctrl+Alt+Backspace is neither", Qt::Key_Backspace, Qt::AltModifier | Qt::ControlModifier, 0},
      {"Ctrl+Shift+P", Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier, CM_COMMA},
      {"Ctrl+P is not Ctrl+Shift+P", Qt::Key_P, Qt::ControlModifier, 0},
  };
  for (int field : {ID_TERM, ID_NOTES}) {
    for (const Row &r : rows) {
      SCOPED_TRACE(std::string(r.name) + (field == ID_TERM ? " in the Term field" : " in the notes field"));
      SetDlgItemText(h_, field, "12");
      focus(field);
      SendDlgItemMessage(h_, field, EM_SETSEL, 0, MAKELONG(2, 2));
      key(r.key, r.mods);
      std::vector<Sent> expected;
      if (r.command) expected.push_back(command(r.command, MAKELONG(0, 1)));
      EXPECT_EQ(sent(), expected);
      // An accelerator's key never reaches the control, not even Enter the
      // notes field.
      if (r.command) {
        EXPECT_EQ(text(field), "12");
      }
      EXPECT_EQ(focus_id(), field);
    }
  }
}

// --- Edit fields ---------------------------------------------------------

TEST_F(Window, AValueFieldTakesOnlyWhatItsWidthShows) {
  QLineEdit *term = qobject_cast<QLineEdit *>(w(ID_TERM));
  ASSERT_NE(term, nullptr);
  const QString typed = QStringLiteral("12345678901234567890");

  SetDlgItemText(h_, ID_TERM, "");
  focus(ID_TERM);
  type(typed);
  QString got = term->text();
  EXPECT_FALSE(got.isEmpty());
  EXPECT_LT(got.size(), typed.size());
  EXPECT_TRUE(typed.startsWith(got));
  EXPECT_LT(QFontMetrics(term->font()).horizontalAdvance(got), term->width());
  // The wider Rate field takes more of the same.
  SetDlgItemText(h_, ID_RATE, "");
  focus(ID_RATE);
  type(typed);
  EXPECT_GT(text(ID_RATE).size(), got.size());

  // A paste that would not show is refused whole; one that shows goes in.
  SetDlgItemText(h_, ID_TERM, "");
  focus(ID_TERM);
  QApplication::clipboard()->setText(typed);
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(text(ID_TERM), "");
  QApplication::clipboard()->setText(QStringLiteral("36"));
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(text(ID_TERM), "36");

  // The program may set more than shows; the user can still shorten it.
  SetDlgItemText(h_, ID_TERM, "12345678901234567890");
  EXPECT_EQ(text(ID_TERM), "12345678901234567890");
  focus(ID_TERM);
  key(Qt::Key_End);
  key(Qt::Key_Backspace);
  EXPECT_EQ(text(ID_TERM), "1234567890123456789");
}

// The keypad's decimal key types the mark the program asked for in a
// single-line field, whichever the layout gives it (a point, or a comma as
// a German layout's separator key does); the main keyboard's point and
// comma, and the notes, keep what they type.
TEST_F(Window, TheKeypadsDecimalKeyTypesTheMarkAskedFor) {
  struct Row {
    const char *name;
    char mark;
    int field;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char *typed;
  };
  const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
  const Row rows[] = {
      {"none asked for: the layout's point", 0, ID_TERM, Qt::Key_Period, pad, "1."},
      {"none asked for: the layout's comma", 0, ID_TERM, Qt::Key_Comma, pad, "1,"},
      {"a comma for the layout's point", ',', ID_RATE, Qt::Key_Period, pad, "1,"},
      {"a comma for the layout's comma", ',', ID_RATE, Qt::Key_Comma, pad, "1,"},
      {"a point for the layout's comma", '.', ID_PRESENT, Qt::Key_Comma, pad, "1."},
      {"a point for the layout's point", '.', ID_PRESENT, Qt::Key_Period, pad, "1."},
      {"with Shift, as the key types without Num Lock", ',', ID_PAYMENT, Qt::Key_Period, pad | Qt::ShiftModifier, "1,"},
      {"the main keyboard's point stays", ',', ID_PAYMENT, Qt::Key_Period, kNone, "1."},
      {"the main keyboard's comma stays", '.', ID_FUTURE, Qt::Key_Comma, kNone, "1,"},
      {"the notes keep the layout's", ',', ID_NOTES, Qt::Key_Period, pad, "1."},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    SetDecimalKey(h_, r.mark);
    SetDlgItemText(h_, r.field, "1");
    focus(r.field);
    SendDlgItemMessage(h_, r.field, EM_SETSEL, 0, MAKELONG(1, 1));
    key(r.key, r.mods);
    EXPECT_EQ(text(r.field), r.typed);
  }
}

TEST_F(Window, TheModifiedMarkIsTheUsersEditsSinceTheProgramSetTheText) {
  auto modified = [&](int id) { return SendDlgItemMessage(h_, id, EM_GETMODIFY, 0, 0); };
  SetDlgItemText(h_, ID_RATE, "8");
  EXPECT_EQ(modified(ID_RATE), 0);
  focus(ID_RATE);
  EXPECT_EQ(modified(ID_RATE), 0);  // entering is not editing
  type(QStringLiteral("5"));
  EXPECT_NE(modified(ID_RATE), 0);
  SetDlgItemText(h_, ID_RATE, "0.6667%");
  EXPECT_EQ(modified(ID_RATE), 0);
  key(Qt::Key_Right);
  EXPECT_EQ(modified(ID_RATE), 0);  // moving the cursor is not editing

  SetDlgItemText(h_, ID_NOTES, "note");
  EXPECT_EQ(modified(ID_NOTES), 0);
  focus(ID_NOTES);
  type(QStringLiteral("s"));
  EXPECT_NE(modified(ID_NOTES), 0);

  // EM_SETSEL 0 to the end selects the whole text, so typing replaces it.
  SetDlgItemText(h_, ID_PRESENT, "$100.00");
  focus(ID_PRESENT);
  SendDlgItemMessage(h_, ID_PRESENT, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
  EXPECT_EQ(qobject_cast<QLineEdit *>(w(ID_PRESENT))->selectedText(), QStringLiteral("$100.00"));
  type(QStringLiteral("7"));
  EXPECT_EQ(text(ID_PRESENT), "7");
}

// The lines of the notes field as laid out, and the lines it shows.
int laid_out_lines(QPlainTextEdit *e) {
  int n = 0;
  for (QTextBlock b = e->document()->begin(); b.isValid(); b = b.next()) {
    e->document()->documentLayout()->blockBoundingRect(b);
    n += b.layout()->lineCount();
  }
  return n;
}

TEST_F(Window, TheNotesFieldWrapsAndTakesOnlyWhatItsHeightShows) {
  auto *notes = qobject_cast<QPlainTextEdit *>(w(ID_NOTES));
  ASSERT_NE(notes, nullptr);
  int shown = static_cast<int>((notes->viewport()->height() - 2) / QFontMetricsF(notes->font()).lineSpacing());
  ASSERT_GE(shown, 2);

  // Ctrl+Enter starts a new line; CR LF comes between lines, as the program reads them.
  SetDlgItemText(h_, ID_NOTES, "");
  focus(ID_NOTES);
  type(QStringLiteral("ab"));
  key(Qt::Key_Return, Qt::ControlModifier);
  type(QStringLiteral("cd"));
  EXPECT_EQ(text(ID_NOTES), "ab\r\ncd");
  EXPECT_TRUE(sent().empty());

  // Lines beyond the height are refused.
  SetDlgItemText(h_, ID_NOTES, "");
  for (int k = 0; k < shown + 3; ++k) {
    type(QStringLiteral("x"));
    key(Qt::Key_Return, Qt::ControlModifier);
  }
  EXPECT_EQ(laid_out_lines(notes), shown);
  EXPECT_EQ(notes->verticalScrollBar()->value(), 0);

  // A long line wraps rather than scrolls, until the lines are full.
  SetDlgItemText(h_, ID_NOTES, "");
  QString words;
  for (int k = 0; k < 60; ++k) words += QStringLiteral("word ");
  type(words);
  EXPECT_EQ(laid_out_lines(notes), shown);
  EXPECT_LT(text(ID_NOTES).size(), static_cast<std::size_t>(words.size()));
  EXPECT_EQ(notes->horizontalScrollBar()->value(), 0);

  // At most 254 characters, however narrow, with the limit the program
  // hands the field.
  SendDlgItemMessage(h_, ID_NOTES, EM_LIMITTEXT, 254, 0);
  SetDlgItemText(h_, ID_NOTES, "");
  type(QString(300, QLatin1Char('.')));
  EXPECT_EQ(text(ID_NOTES), std::string(254, '.'));

  // The program's text comes back as it was set.
  SetDlgItemText(h_, ID_NOTES, "one\r\ntwo");
  EXPECT_EQ(text(ID_NOTES), "one\r\ntwo");
  EXPECT_EQ(notes->document()->blockCount(), 2);
}

// --- Input in the order it was made --------------------------------------

// Input made through the window system, as a user makes it, before the
// message loop gets to any of it: the program is busy meanwhile.
// Records, and selects a value field's text as it gains the focus, as the
// program's dialog procedure does.
BOOL selecting_recorder(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND && wParam >= ID_TERM && wParam <= ID_FUTURE && HIWORD(lParam) == EN_SETFOCUS)
    SendDlgItemMessage(hDlg, wParam, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
  return qttest::recorder(hDlg, msg, wParam, lParam);
}

class Busy : public Window {
 public:
  DLGPROC proc() const override { return selecting_recorder; }
  QWindow *handle() const { return window()->windowHandle(); }
  void type_ahead(const char *s) {
    for (; *s; ++s) QTest::keyClick(handle(), *s);
  }
  void click_ahead(int id) {
    QWidget *c = w(id);
    QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, c->mapTo(window(), c->rect().center()));
  }
};

TEST_F(Busy, KeysClicksAndComposedTextTakeEffectInTheOrderMade) {
  struct Row {
    const char *name;
    std::function<void(Busy &)> input;
    std::vector<std::pair<int, const char *>> texts;  // the fields afterwards
  };
  const std::vector<Row> rows = {
      {"keys, a click into another field, keys",
       [](Busy &b) {
         b.type_ahead("5");
         b.click_ahead(ID_PRESENT);
         b.type_ahead("7");
       },
       {{ID_RATE, "5"}, {ID_PRESENT, "7"}}},
      {"keys, a click on a button, a click back, keys",
       [](Busy &b) {
         b.type_ahead("12");
         b.click_ahead(ID_RECALC);
         b.click_ahead(ID_PAYMENT);
         b.type_ahead("3");
       },
       {{ID_RATE, "12"}, {ID_PAYMENT, "3"}}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    for (int id = ID_TERM; id <= ID_FUTURE; ++id) SetDlgItemText(h_, id, "0");
    focus(ID_RATE);
    SendDlgItemMessage(h_, ID_RATE, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
    r.input(*this);
    // Nothing has happened yet: it all waits in the loop's queue.
    EXPECT_EQ(text(ID_RATE), "0");
    EXPECT_EQ(focus_id(), ID_RATE);
    pump();
    for (const auto &[id, want] : r.texts) EXPECT_EQ(text(id), want) << id;
  }

  // Composed text from an input method lands between the keys typed
  // around it, in the control that has the focus when it is taken.
  SetDlgItemText(h_, ID_NOTES, "");
  focus(ID_NOTES);
  type_ahead("Zinsen f");
  QInputMethodEvent composed;
  composed.setCommitString(QStringLiteral("\u00FC"));
  QCoreApplication::sendEvent(QApplication::focusWidget(), &composed);
  type_ahead("r");
  EXPECT_EQ(text(ID_NOTES), "");
  pump();
  EXPECT_EQ(text(ID_NOTES), "Zinsen f\xC3\xBCr");
}

TEST_F(Busy, AClickIntoAFieldKeepsItsSelectionADoubleClickSelectsTheValue) {
  SetDlgItemText(h_, ID_TERM, "0");
  SetDlgItemText(h_, ID_PRESENT, "$-1580170.06");
  focus(ID_RATE);
  click_ahead(ID_TERM);
  type_ahead("30");
  pump();
  EXPECT_EQ(text(ID_TERM), "30");
  // A second click into the field that has the focus places the caret.
  click_ahead(ID_TERM);
  pump();
  EXPECT_FALSE(qobject_cast<QLineEdit *>(w(ID_TERM))->hasSelectedText());
  // A double-click selects the whole value, not a word of it.
  click_ahead(ID_PRESENT);
  pump();
  QWidget *pv = w(ID_PRESENT);
  QTest::mouseDClick(handle(), Qt::LeftButton, Qt::NoModifier, pv->mapTo(window(), pv->rect().center()));
  pump();
  EXPECT_EQ(qobject_cast<QLineEdit *>(pv)->selectedText(), QStringLiteral("$-1580170.06"));
}

// A value the program writes shows from its beginning, the sign in view,
// and a value wider than the field is its tooltip.
TEST_F(Window, AWideValueShowsItsBeginningAndItsTooltipHoldsItAll) {
  auto *pmt = qobject_cast<QLineEdit *>(w(ID_PAYMENT));
  for (const char *v : {"$-1580170.06", "$-13541.67"}) {
    SCOPED_TRACE(v);
    SetDlgItemText(h_, ID_PAYMENT, v);
    EXPECT_EQ(pmt->cursorPosition(), 0);
    EXPECT_EQ(pmt->toolTip().toStdString(), v);
    // Entering it selects it all and keeps the beginning in view.
    focus(ID_RATE);
    SetFocus(item(ID_PAYMENT));
    pump();
    SendDlgItemMessage(h_, ID_PAYMENT, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
    EXPECT_EQ(pmt->selectedText().toStdString(), v);
    EXPECT_EQ(pmt->cursorPosition(), 0);
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(pmt);
    EXPECT_EQ(a->text(QAccessible::Value).toStdString(), v);
  }
  SetDlgItemText(h_, ID_PAYMENT, "$1.00");
  EXPECT_TRUE(pmt->toolTip().isEmpty());
}

// Without the focus, a value cut by the field's width shows as a line edit
// shows it, from its beginning, up to an ellipsis at the cut; with the
// focus, the whole text is there to edit.
TEST_F(Window, AValueCutByTheFieldsWidthShowsAnEllipsisWithoutTheFocus) {
  auto *field = qobject_cast<win::qt::FieldEdit *>(w(ID_PRESENT));
  ASSERT_NE(field, nullptr);
  // A line edit of Qt's own beside it, alike but for the ellipsis.
  QLineEdit plain(field->parentWidget());
  plain.setFocusPolicy(Qt::NoFocus);
  plain.setFont(field->font());
  plain.setAlignment(field->alignment());
  plain.setFrame(field->hasFrame());
  plain.setGeometry(field->geometry().translated(0, field->height() * 4));
  plain.show();
  for (const char *v : {"$1.797693134862315710000000000000000000000e+308", "$-15801700000000.06"}) {
    SCOPED_TRACE(v);
    SetDlgItemText(h_, ID_PRESENT, v);
    plain.setText(QString::fromUtf8(v));
    plain.setCursorPosition(0);
    focus(ID_RATE);
    QString shown = field->elided();
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(QString::fromUtf8(v).startsWith(shown.chopped(1)));
    QImage cut = field->grab().toImage(), whole = plain.grab().toImage();
    ASSERT_EQ(cut.size(), whole.size());
    // Pixel columns alike up to the ellipsis, and unlike within it.
    QFontMetrics fm(field->font());
    int kept = fm.horizontalAdvance(shown.chopped(1));
    auto column_alike = [&](int x) {
      for (int y = 0; y < cut.height(); ++y)
        if (cut.pixel(x, y) != whole.pixel(x, y)) return false;
      return true;
    };
    int alike = 0;
    while (alike < cut.width() && column_alike(alike)) ++alike;
    EXPECT_GE(alike, kept) << "the beginning differs from a line edit's at x " << alike;
    bool differs = false;
    for (int x = alike; x < cut.width(); ++x) differs = differs || !column_alike(x);
    EXPECT_TRUE(differs) << "no ellipsis drawn";
    // The tooltip and the accessible value keep the whole text.
    EXPECT_EQ(field->toolTip().toStdString(), v);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Value).toStdString(), v);
    // With the focus the text is whole, to edit.
    focus(ID_PRESENT);
    EXPECT_TRUE(field->elided().isEmpty());
    EXPECT_EQ(field->text().toStdString(), v);
  }
}

// Every character refused is a beep; the notes count characters, a line
// break as two, whatever their bytes.
TEST_F(Window, RefusedCharactersBeepAndTheNotesCountCharacters) {
  int beeps = 0;
  win::qt::set_beep_hook([&] { ++beeps; });
  SetDlgItemText(h_, ID_TERM, "");
  focus(ID_TERM);
  type(QStringLiteral("1234567890123456"));
  int taken = static_cast<int>(text(ID_TERM).size());
  EXPECT_EQ(beeps, 16 - taken);

  auto *notes = qobject_cast<QPlainTextEdit *>(w(ID_NOTES));
  beeps = 0;
  SendDlgItemMessage(h_, ID_NOTES, EM_LIMITTEXT, 254, 0);  // the program's limit
  SetDlgItemText(h_, ID_NOTES, "");
  focus(ID_NOTES);
  type(QString(300, QChar(0x00B7)));  // a middle dot: one character, two bytes
  EXPECT_EQ(notes->toPlainText(), QString(254, QChar(0x00B7)));
  EXPECT_EQ(beeps, 46);

  SetDlgItemText(h_, ID_NOTES, "");
  type(QString(251, QLatin1Char('.')));
  key(Qt::Key_Return, Qt::ControlModifier);
  type(QStringLiteral(".."));
  EXPECT_EQ(notes->toPlainText().size(), 253);  // 251, CR LF and one more
  win::qt::set_beep_hook({});
}

// The notes field counts characters only against a limit it is handed:
// what it refuses past one is heard as EN_MAXTEXT, one for each key, and
// without one it takes what its lines show, more than any slot keeps.
TEST_F(Window, TheNotesFieldKeepsTheLimitItIsHanded) {
  struct Row {
    const char *name;
    int limit;
    QString typed;
    std::string taken;
  };
  const std::vector<Row> rows = {
      {"ten", 10, QString(14, QLatin1Char('x')), std::string(10, 'x')},
      {"a line break counts two", 5, QStringLiteral("ab\ncd"), "ab\r\nc"},
  };
  auto *notes = qobject_cast<QPlainTextEdit *>(w(ID_NOTES));
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    SendDlgItemMessage(h_, ID_NOTES, EM_LIMITTEXT, static_cast<WPARAM>(r.limit), 0);
    SetDlgItemText(h_, ID_NOTES, "");
    focus(ID_NOTES);
    sent().clear();
    for (QChar c : r.typed) {
      if (c == QLatin1Char('\n'))
        key(Qt::Key_Return, Qt::ControlModifier);
      else
        type(QString(c));
    }
    EXPECT_EQ(text(ID_NOTES), r.taken);
    int refused = static_cast<int>(r.typed.size()) - static_cast<int>(notes->toPlainText().size());
    EXPECT_EQ(sent(), std::vector<Sent>(static_cast<std::size_t>(refused), note(ID_NOTES, EN_MAXTEXT)));
  }

  // Without one, only the lines it shows stop it.
  SendDlgItemMessage(h_, ID_NOTES, EM_LIMITTEXT, 0, 0);
  SetDlgItemText(h_, ID_NOTES, "");
  type(QString(300, QLatin1Char('.')));
  EXPECT_GT(text(ID_NOTES).size(), 254u);

  // A text the program sets may be longer: the user may shorten it, not
  // lengthen it.
  SendDlgItemMessage(h_, ID_NOTES, EM_LIMITTEXT, 5, 0);
  SetDlgItemText(h_, ID_NOTES, "abcdefgh");
  EXPECT_EQ(text(ID_NOTES), "abcdefgh");
  focus(ID_NOTES);
  key(Qt::Key_End, Qt::ControlModifier);
  type(QStringLiteral("i"));
  EXPECT_EQ(text(ID_NOTES), "abcdefgh");
  key(Qt::Key_Backspace);
  EXPECT_EQ(text(ID_NOTES), "abcdefg");
}

// --- Accessibility -------------------------------------------------------

TEST_F(Window, ScreenReadersGetANameAndARoleForEveryControl) {
  struct Row {
    int id;
    const char *name;
    QAccessible::Role role;
  };
  const std::vector<Row> rows = {
      {ID_TERM, "Term", QAccessible::EditableText}, {ID_RATE, "Rate", QAccessible::EditableText},
      {ID_PRESENT, "Present Value", QAccessible::EditableText}, {ID_PAYMENT, "Payment", QAccessible::EditableText},
      {ID_FUTURE, "Future Value", QAccessible::EditableText}, {ID_NOTES, "Notes", QAccessible::EditableText},
      {ID_SOLVE_TERM, "Term", QAccessible::RadioButton}, {ID_SOLVE_FUTURE, "Future Value", QAccessible::RadioButton},
      {ID_MULT_OPT, "* 12", QAccessible::CheckBox}, {ID_CALC_OPT, "Auto Recalc", QAccessible::CheckBox},
      {ID_MULT, "* 12", QAccessible::Button}, {ID_CLEAR, "Clear", QAccessible::Button},
      {ID_MEM[0], "Mem 1", QAccessible::Button}, {ID_RCL[5], "Rcl 6", QAccessible::Button},
      {ID_DONE, "Done", QAccessible::Button},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(std::to_string(r.id) + " " + r.name);
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w(r.id));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name).toStdString(), r.name);
    EXPECT_EQ(a->role(), r.role);
  }
  // Every field and button has a name.
  for (int i = 0; i < dlg_->count(); ++i) {
    win::rc::Kind k = dlg_->kind(i);
    if (k == win::rc::Kind::Static || k == win::rc::Kind::GroupBox) continue;
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(dlg_->widget(i));
    EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << "control " << i + 1;
  }
  // The check state the program sets is what a screen reader hears.
  QAccessibleInterface *radio = QAccessible::queryAccessibleInterface(w(ID_SOLVE_PAYMENT));
  CheckRadioButton(h_, ID_SOLVE_TERM, ID_SOLVE_FUTURE, ID_SOLVE_PAYMENT);
  EXPECT_TRUE(radio->state().checked);
  EXPECT_TRUE(radio->state().checkable);
  CheckRadioButton(h_, ID_SOLVE_TERM, ID_SOLVE_FUTURE, ID_SOLVE_TERM);
  EXPECT_FALSE(radio->state().checked);
  // Pressing it through the screen reader is a click: the focus comes to
  // it first, so the field left reports it before the button acts.
  focus(ID_TERM);
  radio->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  pump();
  EXPECT_EQ(sent(), (std::vector<Sent>{note(ID_TERM, EN_KILLFOCUS), note(ID_SOLVE_PAYMENT, BN_CLICKED)}));
  EXPECT_EQ(focus_id(), ID_SOLVE_PAYMENT);
  focus(ID_RATE);
  QAccessibleInterface *recalc = QAccessible::queryAccessibleInterface(w(ID_RECALC));
  ASSERT_NE(recalc->actionInterface(), nullptr);
  recalc->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  pump();
  EXPECT_EQ(sent(), (std::vector<Sent>{note(ID_RATE, EN_KILLFOCUS), note(ID_RECALC, BN_CLICKED)}));
}

TEST_F(Window, ScreenReadersTellControlsWithTheSameCaptionApart) {
  struct Row {
    int id;
    const char *name, *description;
  };
  const std::vector<Row> rows = {
      {ID_MULT_OPT, "* 12", "Multiply every term typed by 12"},
      {ID_MULT, "* 12", "Multiply the last value by 12"},
      {ID_DIV_OPT, "/ 12", "Divide every rate typed by 12"},
      {ID_DIV, "/ 12", "Divide the last value by 12"},
      {ID_SIGN, "+/-", "Change the sign of the last amount"},
      {ID_MEM[0], "Mem 1", "Store the five values and the note in memory 1"},
      {ID_RCL[5], "Rcl 6", "Recall memory 6"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(std::to_string(r.id));
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w(r.id));
    EXPECT_EQ(a->text(QAccessible::Name).toStdString(), r.name);
    EXPECT_EQ(a->text(QAccessible::Description).toStdString(), r.description);
  }
  // The window is a dialog; the five radio buttons are inside "Solve For".
  EXPECT_EQ(QAccessible::queryAccessibleInterface(window())->role(), QAccessible::Dialog);
  for (int id = ID_SOLVE_TERM; id <= ID_SOLVE_FUTURE; ++id) {
    QAccessibleInterface *parent = QAccessible::queryAccessibleInterface(w(id))->parent();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->role(), QAccessible::Grouping) << id;
    EXPECT_EQ(parent->text(QAccessible::Name).toStdString(), "Solve For") << id;
  }
  // Menu items are named without their keys; the key is the item's binding.
  QMenu *file = dlg_->menu_bar()->actions()[0]->menu();
  QAccessibleInterface *menu = QAccessible::queryAccessibleInterface(file);
  ASSERT_NE(menu, nullptr);
  ASSERT_GE(menu->childCount(), 1);
  QAccessibleInterface *exit = menu->child(0);
  EXPECT_EQ(exit->text(QAccessible::Name).toStdString(), "Exit");
  EXPECT_EQ(exit->text(QAccessible::Accelerator).toStdString(), "F3");
}

// The status line is heard, not looked for: a status bar that never takes
// the focus, whose name and text are what it shows, read back at once by
// the program. (What it announces, and when, a real AT-SPI client hears in
// tests/a11y/status.py: this platform has no accessibility bridge.)
TEST_F(Window, TheStatusLineIsAStatusBarThatShowsWhatWasSetAtOnce) {
  QWidget *line = w(ID_STATUS);
  QAccessibleInterface *a = QAccessible::queryAccessibleInterface(line);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::StatusBar);
  EXPECT_FALSE(a->state().focusable);
  EXPECT_EQ(line->focusPolicy(), Qt::NoFocus);
  for (const char *t : {"Payment: $-599.55", "Payment: $-599.55",
                        "Payment: $-0.01  Read 1 from \u201c1,234.56\u201d: the text after \u201c1\u201d is not part of a "
                        "number",
                        ""}) {
    SCOPED_TRACE(t);
    SetDlgItemText(h_, ID_STATUS, t);
    EXPECT_EQ(text(ID_STATUS), t);
    EXPECT_EQ(a->text(QAccessible::Name).toStdString(), t);
    EXPECT_EQ(a->textInterface()->text(0, -1).toStdString(), t);
    EXPECT_EQ(a->textInterface()->characterCount(), QString::fromUtf8(t).size());
  }
}

// --- Closing -------------------------------------------------------------

TEST_F(Window, ClosingTheWindowOnlyAsksTheProcedure) {
  focus(ID_TERM);
  window()->close();
  pump();
  EXPECT_EQ(sent(), (std::vector<Sent>{{WM_CLOSE, 0, 0}}));
  EXPECT_TRUE(window()->isVisible());
  EXPECT_EQ(win::dialog_of(h_), dlg_);

  sent().clear();
  key(Qt::Key_F4, Qt::AltModifier);
  EXPECT_EQ(sent(), (std::vector<Sent>{{WM_CLOSE, 0, 0}}));
  EXPECT_TRUE(window()->isVisible());
}

// --- The controls module -------------------------------------------------

class Module : public ::testing::Test {
 protected:
  void TearDown() override { win::qt::set_module_dir(TALLYVO_MODULE_DIR); }
  static int dialogs_on_screen() {
    int n = 0;
    for (QWidget *t : QApplication::topLevelWidgets())
      if (t->windowTitle() == QStringLiteral("Corvanta")) ++n;
    return n;
  }
};

TEST_F(Module, WithoutItTheDialogCannotBeCreated) {
  EXPECT_EQ(CreateDialog(win::qt::kProgramInstance, "CalcDlg", 0, qttest::recorder), 0);
  EXPECT_EQ(dialogs_on_screen(), 0);

  win::qt::set_module_dir("/nonexistent");
  EXPECT_LE(LoadLibrary("bwcc.dll"), 32);
  EXPECT_EQ(CreateDialog(win::qt::kProgramInstance, "CalcDlg", 0, qttest::recorder), 0);
  EXPECT_LE(LoadLibrary("other.dll"), 32);
}

TEST_F(Module, LoadsOnceAndGoesWithItsLastFree) {
  HINSTANCE a = LoadLibrary("bwcc.dll");
  HINSTANCE b = LoadLibrary("BWCC.DLL");
  ASSERT_GT(a, 32);
  EXPECT_EQ(a, b);
  FreeLibrary(b);
  HWND h = CreateDialog(win::qt::kProgramInstance, "calcdlg", 0, qttest::recorder);
  EXPECT_NE(h, 0);  // still loaded, and resource names ignore case
  DestroyWindow(h);
  FreeLibrary(a);
  EXPECT_EQ(CreateDialog(win::qt::kProgramInstance, "CalcDlg", 0, qttest::recorder), 0);
  EXPECT_EQ(dialogs_on_screen(), 0);
}

}  // namespace
