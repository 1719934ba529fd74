#include "core/RunState.h"
#include "core/Twips.h"
#include "result/frmResult.h"
#include "runner/TestFile.h"
#include "support/Fixtures.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFormHarness.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QtTest>

namespace {

// Builds the state a run leaves behind: a one-question test is loaded for its password settings,
// then both counters are overwritten. No question is answered, so any pair of counts can be given,
// such as 7 of 10 although the test holds one question.
RunState finishedRun(int right, int ask, int passwordOn, const QString &password)
{
    Fixtures::Test t;
    t.questions.append(Fixtures::Question {});
    t.passwordOn = passwordOn;
    t.password = password;
    RunState state;
    TestFile test;
    // A fixture that fails to load aborts the whole program, since no check on the window would
    // mean anything without its state.
    if (!test.loadBytes(Fixtures::testFile(t), state))
        qFatal("fixture test does not load");
    // Written after the load, so that these counts are the ones the window reads.
    state[RunState::RightCount] = GeneralValue::number(right);
    state[RunState::AskCount] = GeneralValue::number(ask);
    return state;
}

// Found by object name, so renaming the control in the window makes this return null. Callers
// other than windowAsDesigned use the result without checking it.
QLineEdit *passwordBox(QWidget &w)
{
    return w.findChild<QLineEdit *>(QStringLiteral("txtPassword"));
}

QPushButton *okButton(QWidget &w)
{
    return w.findChild<QPushButton *>(QStringLiteral("cmdOK"));
}

// Types a text key by key; QTest::keyClicks takes Latin-1 characters only.
void typeText(QWidget *w, const QString &text)
{
    for (QChar c : text) {
        // The key code of a letter is its upper-case character, while the event's text carries the
        // character as typed. For ё the key is U+0401 and the text U+0451; the line edit inserts
        // the text, so the case survives.
        const int key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        // Sent straight to the widget and handled before the call returns, so the text is in the
        // box by the next line of a test.
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

// Shown and active, as a modal showing would be.
bool showActive(QWidget &w)
{
    w.show();
    w.activateWindow();
    // Focus and key handling depend on the window being active, and activation arrives
    // asynchronously. The wait gives up after a time limit and returns false, which callers put in
    // QVERIFY.
    return QTest::qWaitForWindowActive(&w);
}

// The result window's clock, moved on by hand.
qint64 g_now = 0;

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data supplies the rows
// for the slot of the same name without the ending, so such a pair has to be renamed together.
class ResultWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void windowAsDesigned();
    void captionInsideWithoutTitleBar();
    void keysMeantForTheLastQuestion_data();
    void keysMeantForTheLastQuestion();
    void paintsTheGradeInRedOnDarkBlue();
    void passwordLock_data();
    void passwordLock();
    void withoutPasswordOkClosesAtOnce_data();
    void withoutPasswordOkClosesAtOnce();
    void escapeAndCloseDoNotClose();
    void paintGivesThePasswordBoxTheFocusBack();
    void showModalReturnsWhenOkCloses();
};

void ResultWindowTest::initTestCase()
{
    // The clock is set on the class, not on one window, so it also reaches windows that the
    // program opens itself, as in keysMeantForTheLastQuestion.
    frmResult::setClock([] { return g_now; });
}

// Runs before each test function and again for each data row, so time added by one row does not
// carry over into the next.
void ResultWindowTest::init()
{
    g_now = 100000;
}

void ResultWindowTest::cleanupTestCase()
{
    // Takes the hand-moved clock out again, as it was installed for the class as a whole.
    frmResult::setClock({});
}

// Compares the window with its design in twips. One pixel at 96 dpi is 15 twips, so 6450 / 15 =
// 430 and 5760 / 15 = 384.
void ResultWindowTest::windowAsDesigned()
{
    const RunState state = finishedRun(7, 10, 1, QStringLiteral("тайна"));
    ScriptedDialogs dialogs;
    frmResult w(state, dialogs);
    const double dx = w.logicalDpiX();
    const double dy = w.logicalDpiY();
    QCOMPARE(w.windowTitle(), QStringLiteral("Результат ответа: 7 из 10"));
    // 6450 × 5760 twips at 96 dpi.
    QCOMPARE(dx, 96.0);
    // The pixel sizes below hold at 96 dpi only; on another resolution the test stops here instead
    // of reporting a wrong layout.
    QCOMPARE(dy, 96.0);
    QCOMPARE(w.size(), QSize(430, 384));
    QVERIFY(w.isWindow());
    const Qt::WindowFlags flags = w.windowFlags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(w.palette().color(QPalette::Window), QColor(0, 0, 128));

    QLineEdit *pw = passwordBox(w);
    QPushButton *ok = okButton(w);
    // Both pointers are used from here on, so a missing control has to end the test first.
    QVERIFY(pw && ok);
    QCOMPARE(pw->geometry(), QRect(296, 352, 41, 25)); // 4440, 5280, 615 × 375
    QCOMPARE(ok->geometry(), QRect(344, 352, 81, 25)); // 5160, 5280, 1215 × 375
    QCOMPARE(pw->echoMode(), QLineEdit::Password);
    QCOMPARE(pw->maxLength(), 5);
    // The style is asked with the box itself as the widget, because the mask character may be set
    // for this one control and differ from the platform's.
    QCOMPARE(pw->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, pw), int('*'));
    QVERIFY(pw->text().isEmpty());
    QCOMPARE(ok->text(), QStringLiteral("&Ok"));
    QVERIFY(ok->isDefault());
    for (QWidget *c : { static_cast<QWidget *>(pw), static_cast<QWidget *>(ok) }) {
        QCOMPARE(c->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(c->font().pointSizeF(), 9.75);
        QVERIFY(c->font().bold());
    }
    QCOMPARE(ok->nextInFocusChain(), static_cast<QWidget *>(pw)); // tab order: OK, then the box
}

// Without a title bar the caption is a strip of 375 twips above the grade; everything designed
// moves down by it. At 96 dpi: 25 pixels.
void ResultWindowTest::captionInsideWithoutTitleBar()
{
    const RunState state = finishedRun(2, 5, 1, QStringLiteral("тайна"));
    ScriptedDialogs dialogs;
    frmResult w(state, dialogs);
    QCOMPARE(w.logicalDpiY(), 96);
    auto *caption = w.findChild<QLabel *>(QStringLiteral("lblCaption"));
    QVERIFY(caption);
    // First without the strip, to have the plain layout to compare with: height 384 and buttons at
    // 352. With the strip on, 375 / 15 = 25 is added to each, giving 409 and 377, while widths and
    // horizontal positions stay.
    w.showCaptionInside(false);
    QVERIFY(!showActive(w) || !caption->isVisible());
    QCOMPARE(w.size(), QSize(430, 384));
    QCOMPARE(okButton(w)->geometry(), QRect(344, 352, 81, 25));

    w.showCaptionInside(true);
    QVERIFY(caption->isVisible());
    QCOMPARE(caption->text(), QStringLiteral("Результат ответа: 2 из 5"));
    QCOMPARE(caption->geometry(), QRect(0, 0, 430, 25));
    QCOMPARE(w.size(), QSize(430, 409));
    QCOMPARE(okButton(w)->geometry(), QRect(344, 377, 81, 25));
    QCOMPARE(passwordBox(w)->geometry(), QRect(296, 377, 41, 25));
    // The strip is not painted over by the grade: white text on the dark blue, and the red digit
    // starts below it.
    const QImage shot = w.grab().toImage();
    bool white = false;
    for (int x = 0; x < 430; ++x) {
        for (int y = 0; y < 25; ++y) {
            // Pure red is the colour of the digit, so one such pixel within the top 25 rows means
            // the grade reaches into the caption.
            QVERIFY(shot.pixelColor(x, y) != QColor(255, 0, 0));
            white = white || shot.pixelColor(x, y) == QColor(255, 255, 255);
        }
    }
    QVERIFY(white);
}

void ResultWindowTest::keysMeantForTheLastQuestion_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<qint64>("after");
    QTest::addColumn<bool>("autoRepeat");
    // The press follows a release of the same key that came this many milliseconds of the
    // window system's time before it (-1: none).
    QTest::addColumn<int>("releasedBefore");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Enter again at once")
        << int(Qt::Key_Return) << qint64(0) << false << -1 << false;
    QTest::newRow("keypad Enter at 999 ms")
        << int(Qt::Key_Enter) << qint64(999) << false << -1 << false;
    QTest::newRow("Enter held: auto-repeat after 3 s")
        << int(Qt::Key_Return) << qint64(3000) << true << -1 << false;
    QTest::newRow("Enter held on a busy machine: repeat as a release and a press of one time")
        << int(Qt::Key_Return) << qint64(1500) << false << 0 << false;
    QTest::newRow("Space on OK at 500 ms")
        << int(Qt::Key_Space) << qint64(500) << false << -1 << false;
    QTest::newRow("Enter pressed afresh at 1 s")
        << int(Qt::Key_Return) << qint64(1000) << false << -1 << true;
    QTest::newRow("Enter let go and pressed afresh at 2 s")
        << int(Qt::Key_Return) << qint64(2000) << false << 120 << true;
    QTest::newRow("Space pressed afresh at 2 s")
        << int(Qt::Key_Space) << qint64(2000) << false << -1 << true;
}

// The last question answered by Enter in the test window; the next key strokes reach the result
// window inside its modal showing.
void ResultWindowTest::keysMeantForTheLastQuestion()
{
    QFETCH(int, key);
    QFETCH(qint64, after);
    QFETCH(bool, autoRepeat);
    QFETCH(int, releasedBefore);
    QFETCH(bool, closes);
    TestFormHarness h;
    Fixtures::Test t;
    t.questions = { Fixtures::Question() };
    frmTestForm *form = h.open(t);
    QVERIFY(form && h.activate());
    h.action("mnuStart")->trigger();

    bool stillOpen = false;
    bool clickClosed = false;
    int passes = 0;
    ModalDriver<frmResult> driver([&](frmResult *w) {
        if (passes++ > 0) {
            // Left open by the keys: the mouse on OK closes it.
            stillOpen = true;
            QTest::mouseClick(okButton(*w), Qt::LeftButton);
            clickClosed = !w->isVisible();
            return;
        }
        g_now += after;
        QWidget *target = okButton(*w); // where the focus is without a password box
        const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
        constexpr quint64 PressedAt = 7000000;
        if (releasedBefore >= 0) {
            QKeyEvent before(QEvent::KeyRelease, key, Qt::NoModifier, text, false);
            before.setTimestamp(PressedAt - quint64(releasedBefore));
            QApplication::sendEvent(target, &before);
        }
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, autoRepeat);
        press.setTimestamp(PressedAt);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text, autoRepeat);
        release.setTimestamp(PressedAt + 90);
        QApplication::sendEvent(target, &press);
        if (w->isVisible())
            QApplication::sendEvent(target, &release);
    });
    driver.start();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // the last question
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(stillOpen, !closes);
    QCOMPARE(clickClosed, !closes);
    QCOMPARE(passes, closes ? 1 : 2);
    QVERIFY(h.action("mnuStart")->isEnabled()); // the run is over
}

void ResultWindowTest::paintsTheGradeInRedOnDarkBlue()
{
    const RunState state = finishedRun(7, 10, 0, QString());
    ScriptedDialogs dialogs;
    frmResult w(state, dialogs);
    // 7 of 10 is a share of 70 hundredths, which reaches the 69 needed for a 4. The text carries a
    // blank on either side of the digit.
    QCOMPARE(w.gradeText(), QStringLiteral(" 4 "));
    const int before = w.paintCount();
    const QImage shot = w.grab().toImage();
    // Each grab has to cause exactly one paint; the second grab below shows that the window paints
    // anew and not just the first time.
    QCOMPARE(w.paintCount(), before + 1);
    // Near the bottom left corner, where the digit does not reach, the background must show.
    QCOMPARE(shot.pixelColor(2, shot.height() - 2), QColor(0, 0, 128));
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            red += shot.pixelColor(x, y) == QColor(255, 0, 0);
    // The digit is a few hundred pixels tall: a good share of the window is red.
    QVERIFY2(red > shot.width() * shot.height() / 20, qPrintable(QString::number(red)));
    w.grab();
    QCOMPARE(w.paintCount(), before + 2);
}

void ResultWindowTest::passwordLock_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<bool>("closes");
    QTest::newRow("right, by click")
        << QStringLiteral("Ключ1") << QStringLiteral("Ключ1") << false << true;
    QTest::newRow("right, by Enter")
        << QStringLiteral("Ключ1") << QStringLiteral("Ключ1") << true << true;
    QTest::newRow("trailing blanks left out")
        << QStringLiteral("ёж   ") << QStringLiteral("ёж") << false << true;
    QTest::newRow("other case") << QStringLiteral("Ключ1") << QStringLiteral("КЛЮЧ1") << false
                                << false;
    // Cyrillic stored, Latin typed: the letters look the same but are different characters, so the
    // comparison must refuse them.
    QTest::newRow("Latin look-alikes")
        << QStringLiteral("ВОСК") << QStringLiteral("BOCK") << true << false;
    QTest::newRow("nothing typed") << QStringLiteral("12345") << QString() << false << false;
}

void ResultWindowTest::passwordLock()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, byEnter);
    QFETCH(bool, closes);
    const RunState state = finishedRun(3, 5, 1, stored);
    ScriptedDialogs dialogs;
    frmResult w(state, dialogs);
    QVERIFY(showActive(w));
    QLineEdit *pw = passwordBox(w);
    QVERIFY(pw->isVisible());
    // The box has the focus on opening although OK comes first in the tab order, so a pupil's
    // typing lands in it directly.
    QCOMPARE(w.focusWidget(), static_cast<QWidget *>(pw));
    typeText(pw, typed);
    g_now += 1000; // keys close the window from its second second on
    if (byEnter)
        QTest::keyClick(pw, Qt::Key_Return);
    else
        QTest::mouseClick(okButton(w), Qt::LeftButton);

    QCOMPARE(w.isVisible(), !closes);
    if (closes) {
        QVERIFY(dialogs.calls.isEmpty());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        return;
    }
    // A refused try shows one message and leaves the window open, with the focus back in the box.
    QCOMPARE(dialogs.calls.size(), 1);
    const ScriptedDialogs::Call call = dialogs.calls.first();
    QCOMPARE(call.text, QStringLiteral("Не надо хулиганить!"));
    QCOMPARE(call.title, QStringLiteral("Неверный пароль"));
    QCOMPARE(call.icon, DialogServices::Icon::Warning);
    QCOMPARE(call.buttons, DialogServices::Buttons::Ok);
    QCOMPARE(pw->text(), typed); // kept for correcting
    QCOMPARE(w.focusWidget(), static_cast<QWidget *>(pw));
    // Corrected, it lets the window go.
    pw->clear();
    typeText(pw, stored.trimmed());
    QTest::mouseClick(okButton(w), Qt::LeftButton);
    QVERIFY(!w.isVisible());
    // Still the one message from the wrong try: a right password closes without any.
    QCOMPARE(dialogs.calls.size(), 1);
}

void ResultWindowTest::withoutPasswordOkClosesAtOnce_data()
{
    // The lock is on for the value 1 alone; other values, including nonzero ones such as 2 and -1,
    // leave it off.
    QTest::addColumn<int>("passwordOn");
    QTest::newRow("off") << 0;
    QTest::newRow("two") << 2;
    QTest::newRow("minus one") << -1;
}

void ResultWindowTest::withoutPasswordOkClosesAtOnce()
{
    QFETCH(int, passwordOn);
    const RunState state = finishedRun(10, 10, passwordOn, QStringLiteral("пароль"));
    ScriptedDialogs dialogs;
    frmResult w(state, dialogs);
    QVERIFY(showActive(w));
    // A paint hands the focus to the password box when the lock is on, so one is forced here to
    // show that it does not bring up the box when the lock is off.
    w.grab();
    QVERIFY(!passwordBox(w)->isVisible());
    // Text that would fail as a password, put into the hidden box, must not be looked at.
    passwordBox(w)->setText(QStringLiteral("xyz"));
    QTest::mouseClick(okButton(w), Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QVERIFY(dialogs.calls.isEmpty());
}

void ResultWindowTest::escapeAndCloseDoNotClose()
{
    const RunState state = finishedRun(1, 2, 0, QString());
    ScriptedDialogs dialogs;
    frmResult w(state, dialogs);
    QVERIFY(showActive(w));
    // Sent once to the window and once to the button, since a key reaches the dialog by either
    // way.
    QTest::keyClick(&w, Qt::Key_Escape);
    QTest::keyClick(okButton(w), Qt::Key_Escape);
    QVERIFY(w.isVisible());
    // A false result means that the window refused the close event.
    QVERIFY(!w.close()); // what the window manager's close does
    // Escape in a QDialog ends in reject(), so calling it directly covers that path without a key.
    w.reject();
    QVERIFY(w.isVisible());
    // The clock has not moved since the opening, so the one-second limit applies to keys and not
    // to the mouse.
    QTest::mouseClick(okButton(w), Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QVERIFY(dialogs.calls.isEmpty());
}

void ResultWindowTest::paintGivesThePasswordBoxTheFocusBack()
{
    const RunState state = finishedRun(1, 1, 1, QStringLiteral("аб"));
    ScriptedDialogs dialogs;
    frmResult w(state, dialogs);
    QVERIFY(showActive(w));
    okButton(w)->setFocus();
    QCOMPARE(w.focusWidget(), static_cast<QWidget *>(okButton(w)));
    // repaint() paints before it returns, so the focus can be checked on the next line without
    // running the event loop.
    w.repaint();
    QCOMPARE(w.focusWidget(), static_cast<QWidget *>(passwordBox(w)));
}

void ResultWindowTest::showModalReturnsWhenOkCloses()
{
    const RunState state = finishedRun(9, 10, 1, QStringLiteral("12345"));
    ScriptedDialogs dialogs;
    int tries = 0;
    // Works the open window from inside its modal loop: a wrong try first, then the right one.
    ModalDriver<frmResult> driver([&](frmResult *w) {
        QCOMPARE(w->gradeText(), QStringLiteral(" 5 "));
        // The first pass enters a wrong password, which keeps the window open and brings a second
        // pass with the right one. Hence two tries and one message below.
        passwordBox(*w)->setText(tries++ == 0 ? QStringLiteral("54321") : QStringLiteral("12345"));
        QTest::mouseClick(okButton(*w), Qt::LeftButton);
    });
    driver.start();
    // Blocks until the window closes, so the checks after it also show that the modal loop has
    // ended.
    frmResult::showModal(state, dialogs);
    QCOMPARE(tries, 2);
    QCOMPARE(dialogs.calls.size(), 1);
    QVERIFY(!QApplication::activeModalWidget());
}

ERUDAN_TEST_MAIN(ResultWindowTest)
#include "tst_result.moc"
