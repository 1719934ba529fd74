// The test window as a whole: design state, menus, load, resize, keys, focus and closing.

#include "runner/QuestionTextBox.h"
#include "support/TestFormHarness.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The texts of the key presses that reach it.
class KeyProbe : public QObject
{
public:
    QString typed;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            typed += static_cast<QKeyEvent *>(event)->text();
        return false;
    }
};

} // namespace

class TestFormWindowTest : public QObject
{
    Q_OBJECT

    static Fixtures::Test testOf(const QList<Fixtures::Question> &questions, int currentRow = 1)
    {
        Fixtures::Test t;
        t.title = QStringLiteral("Физика, 9 класс");
        t.questions = questions;
        // Counted from 1. After loading, the picture frame and the number of answer rows follow
        // this question, not simply the first one.
        t.currentRow = currentRow;
        return t;
    }

    static QRadioButton *option(TestFormHarness &h, int i)
    {
        return h.child<QRadioButton>(QStringLiteral("optNum%1").arg(i));
    }

    static int checkedRow(TestFormHarness &h)
    {
        // Radio buttons exclude each other by default, so the first checked one is enough. The
        // result counts from 0 while the captions start at №1: row 2 is the button №3.
        for (int i = 0; i < 5; ++i) {
            if (option(h, i)->isChecked())
                return i;
        }
        return -1;
    }

private Q_SLOTS:
    void designState()
    {
        TestFormHarness h;
        QVERIFY(h.open(testOf({ questionWith(5) })));
        auto *label = h.child<QLabel>("lblQuest");
        QVERIFY(label->text().isEmpty());
        QCOMPARE(label->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(label->font().pointSizeF(), 12.0);
        QVERIFY(label->font().bold());
        QCOMPARE(label->palette().color(QPalette::Window), QColor(0, 255, 255));
        QCOMPARE(label->alignment(), Qt::AlignCenter);
        auto *next = h.child<QPushButton>("cmdNext");
        QCOMPARE(next->text(), QStringLiteral("&Дальше"));
        QVERIFY(!next->isEnabled());
        QCOMPARE(next->font().pointSizeF(), 9.75);
        QCOMPARE(h.child<QProgressBar>("ProgressBar")->value(), 0);
        QVERIFY(!h.child<QWidget>("picQuest")->isEnabled());
        QVERIFY(h.child<QWidget>("imgQuest")->isHidden());
        QVERIFY(h.child<QuestionTextBox>("txtQuest")->isReadOnly());
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(option(h, i)->text(), QStringLiteral("№%1").arg(i + 1));
            QCOMPARE(option(h, i)->font().pointSizeF(), 9.75);
            QVERIFY(h.child<QuestionTextBox>(QStringLiteral("txtOtv%1").arg(i))->isReadOnly());
        }
        QCOMPARE(checkedRow(h), 0);
        auto *timer = h.child<QTimer>("tmrTimer");
        QVERIFY(!timer->isActive());
        QCOMPARE(timer->interval(), 0);
        QVERIFY(h.form->findChild<QWidget *>("Line1"));
        QVERIFY(h.form->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
        QVERIFY(h.form->testAttribute(Qt::WA_DeleteOnClose));
    }

    // The menu bar the frame shows while this window is active.
    void menus()
    {
        TestFormHarness h;
        QVERIFY(h.open(testOf({ questionWith(2) })));
        const QList<QAction *> bar = h.form->actions();
        QCOMPARE(bar.size(), 3);
        QStringList captions;
        for (QAction *a : bar)
            captions << a->text();
        QCOMPARE(captions, QStringList({ "&Файл", "&Окно", "&Справка" }));
        QCOMPARE(bar[1]->menu()->objectName(), QStringLiteral("mnuWindow"));

        QStringList file;
        for (QAction *a : bar[0]->menu()->actions())
            file << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(
            file, QStringList({ "&Запустить тест", "&Остановить тест", "-", "За&крыть тест" }));
        QVERIFY(h.action("mnuStart")->isEnabled());
        QVERIFY(!h.action("mnuStop")->isEnabled());
        QCOMPARE(bar[1]->menu()->actions(), QList<QAction *>({ h.action("mnuCascade") }));
        QCOMPARE(h.action("mnuCascade")->text(), QStringLiteral("&Каскад"));
        QCOMPARE(h.action("mnuAbout")->text(), QStringLiteral("&О программе"));

        // The window does not carry out these two commands itself: both triggers must reach the
        // frame, whose counters rise by one each.
        h.action("mnuCascade")->trigger();
        h.action("mnuAbout")->trigger();
        QCOMPARE(h.frame.cascades, 1);
        QCOMPARE(h.frame.abouts, 1);
    }

    // After loading: maximised, captioned, the frame shown by the kind of the current row
    // (the loader takes any value but exactly 1 as a text question).
    void loadGood_data()
    {
        QTest::addColumn<double>("kind");
        QTest::addColumn<bool>("frame");
        QTest::newRow("text") << 0.0 << false;
        QTest::newRow("picture") << 1.0 << true;
        QTest::newRow("kind 2") << 2.0 << false;
    }
    void loadGood()
    {
        QFETCH(double, kind);
        QFETCH(bool, frame);
        TestFormHarness h;
        // The kind under test sits in question 2, which is also the current row. Question 1 has
        // four answers, so a loader that looked at the first row would show option 2 and fail
        // below.
        QVERIFY(h.open(testOf({ questionWith(4), questionWith(2, kind) }, 2)));
        QVERIFY(h.dialogs.calls.isEmpty());
        QVERIFY(h.form->isMaximized());
        QCOMPARE(h.form->windowTitle(), QStringLiteral("Физика, 9 класс"));
        QCOMPARE(!h.child<QWidget>("picQuest")->isHidden(), frame);
        // SetNumOtv of the current row (two answers).
        QVERIFY(!option(h, 1)->isHidden());
        QVERIFY(option(h, 2)->isHidden());
        // Laid out for the maximised size.
        const QSizeF inner = h.form->innerSizeTwips();
        // Three columns of width w share the row with four gaps of 120 twips, hence 480. The
        // middle column starts after two gaps and one column: 120 + w + 120 = w + 240.
        const double w = (inner.width() - 480) / 3;
        QCOMPARE(h.form->geometryTwips().cmdNext, QRectF(w + 240, 120, w, 375));
    }

    void loadBad_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
        QTest::newRow("missing file") << QByteArray();
        QTest::newRow("ends in the header") << QByteArray("\"T\"\r\n0\r\n1\r\n");
        // The third header line gives the number of questions. Row 51 is beyond the tables, so the
        // loader has to refuse the file before it stores anything there.
        QTest::newRow("51 questions") << QByteArray("\"T\"\r\n0\r\n51\r\n0\r\n0\r\n0\r\n"
                                                    "32\r\n32\r\n32\r\n32\r\n32\r\n1\r\n1\r\n");
    }
    void loadBad()
    {
        QFETCH(QByteArray, bytes);
        TestFormHarness h;
        const QString path = bytes.isEmpty()
            ? h.dir.filePath(QStringLiteral("absent.tst"))
            : Fixtures::writeFile(h.dir, QStringLiteral("bad.tst"), bytes);
        QVERIFY(!h.openPath(path));
        const QList<ScriptedDialogs::Call> shown = h.dialogs.messages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Невозможно открыть файл!"));
        QCOMPARE(shown[0].title, QStringLiteral("Ошибка в файле теста"));
        QCOMPARE(shown[0].icon, DialogServices::Icon::Error);
        QCOMPARE(shown[0].buttons, DialogServices::Buttons::Ok);
        QVERIFY(h.area->subWindowList().isEmpty());
    }

    // The header row in three equal columns, read back in twips and placed in pixels.
    void headerRowAt1080()
    {
        TestFormHarness h;
        QVERIFY(h.open(testOf({ questionWith(5) })));
        QWidget *client = h.form->widget();
        const double dpiX = client->logicalDpiX();
        const double dpiY = client->logicalDpiY();
        // 1080 twips are 72 pixels at 96 DPI and 90 at 120 DPI. At 110 DPI they would be 82.5, and
        // the width read back could not be exactly 1080, so the test is skipped.
        const double px = 1080 * dpiX / 1440;
        if (px != std::floor(px))
            QSKIP("1080 twips is no whole number of pixels at this DPI");
        // The client widget is resized, not the window, because the layout works from the inner
        // size without borders. The height of 3000 twips only has to be enough for a layout to
        // take place.
        client->resize(int(px), Twips::toPixels(3000, dpiY));
        QCOMPARE(h.form->innerSizeTwips().width(), 1080.0);
        const QuestionGeometry &g = h.form->geometryTwips();
        // (1080 - 480) / 3 gives columns of 200 twips with gaps of 120 between them: the first
        // starts at 120, the second at 120 + 200 + 120 = 440, the third at 760.
        QCOMPARE(g.lblQuest, QRectF(120, 120, 200, 375));
        QCOMPARE(g.cmdNext, QRectF(440, 120, 200, 375));
        QCOMPARE(g.ProgressBar, QRectF(760, 120, 200, 375));
        QCOMPARE(
            h.child<QWidget>("cmdNext")->geometry(), Twips::rectToPixels(g.cmdNext, dpiX, dpiY));
        QCOMPARE(h.child<QWidget>("ProgressBar")->geometry(),
            Twips::rectToPixels(g.ProgressBar, dpiX, dpiY));
    }

    // Too narrow or too low: nothing moves.
    void tooSmallMovesNothing_data()
    {
        QTest::addColumn<int>("widthTwips");
        QTest::addColumn<int>("heightTwips");
        // At 465 twips the four gaps of 120 alone need more than the width: (465 - 480) / 3 would
        // make a column of -5.
        QTest::newRow("narrow") << 465 << 4000;
        QTest::newRow("low") << 3000 << 1320;
    }
    void tooSmallMovesNothing()
    {
        QFETCH(int, widthTwips);
        QFETCH(int, heightTwips);
        TestFormHarness h;
        QVERIFY(h.open(testOf({ questionWith(5) })));
        QWidget *client = h.form->widget();
        const QRect before = h.child<QWidget>("txtOtv4")->geometry();
        // Held by value: a reference could follow a new layout, and then the comparison below
        // could not fail.
        const QuestionGeometry g = h.form->geometryTwips();
        client->resize(Twips::toPixels(widthTwips, client->logicalDpiX()),
            Twips::toPixels(heightTwips, client->logicalDpiY()));
        QCOMPARE(h.form->geometryTwips().lblQuest, g.lblQuest);
        QCOMPARE(h.form->geometryTwips().txtOtv[4], g.txtOtv[4]);
        QCOMPARE(h.child<QWidget>("txtOtv4")->geometry(), before);
    }

    // Restoring gives the 8400 x 6100 window at the place centred during the load.
    void restoreFromMaximised()
    {
        TestFormHarness h;
        QVERIFY(h.open(testOf({ questionWith(5) })));
        const double dpiX = h.form->logicalDpiX();
        const double dpiY = h.form->logicalDpiY();
        const QSizeF client = h.frame.clientSizeTwips();
        h.form->showNormal();
        QVERIFY(!h.form->isMaximized());
        const QSize size(Twips::toPixels(8400, dpiX), Twips::toPixels(6100, dpiY));
        QCOMPARE(h.form->size(), size);
        // The centre is worked out from the size in whole pixels. At 96 DPI 8400 twips are exactly
        // 560 pixels, but 6100 are 406.67, so the pixel height is turned back into twips before
        // the gap is halved.
        const double left = (client.width() - Twips::fromPixels(size.width(), dpiX)) / 2;
        const double top = (client.height() - Twips::fromPixels(size.height(), dpiY)) / 2;
        QCOMPARE(h.form->pos(), QPoint(Twips::toPixels(left, dpiX), Twips::toPixels(top, dpiY)));
        // Laid out again for the smaller client area.
        const QSizeF inner = h.form->innerSizeTwips();
        // The window's borders take part of the 8400, so the columns are computed from the inner
        // width. The text box keeps a margin of 120 on each side, 240 together.
        QVERIFY(inner.width() < 8400);
        QCOMPARE(h.form->geometryTwips().lblQuest.width(), (inner.width() - 480) / 3);
        QCOMPARE(h.form->geometryTwips().txtQuest.width(), inner.width() - 240);
    }

    // Minimising moves nothing; restoring lays the window out again.
    void minimiseMovesNothing()
    {
        TestFormHarness h;
        QVERIFY(h.open(testOf({ questionWith(5) })));
        const QuestionGeometry before = h.form->geometryTwips();
        const QRect row = h.child<QWidget>("txtOtv4")->geometry();
        // A minimised child window shrinks to little more than its title bar; a layout for that
        // size would lose the geometry kept from before.
        h.form->showMinimized();
        QCOMPARE(h.form->geometryTwips().txtOtv[4], before.txtOtv[4]);
        QCOMPARE(h.form->geometryTwips().cmdNext, before.cmdNext);
        QCOMPARE(h.child<QWidget>("txtOtv4")->geometry(), row);
        h.form->showMaximized();
        QCOMPARE(h.form->geometryTwips().txtOtv[4], before.txtOtv[4]);
    }

    // Each window has its own tables; closing one leaves the other open.
    void twoWindows()
    {
        TestFormHarness h;
        Fixtures::Test first = testOf({ questionWith(2) });
        first.title = QStringLiteral("Первый");
        Fixtures::Test second = testOf({ questionWith(4) });
        second.title = QStringLiteral("Второй");
        QPointer<frmTestForm> one = h.open(first, QStringLiteral("one.tst"));
        QPointer<frmTestForm> two = h.open(second, QStringLiteral("two.tst"));
        QVERIFY(one && two);
        QCOMPARE(one->test().TestTitle, QStringLiteral("Первый"));
        QCOMPARE(two->test().TestTitle, QStringLiteral("Второй"));
        one->close();
        // WA_DeleteOnClose deletes the window through deleteLater(), so right after close() the
        // object still exists. Without the flush the QPointer would not be null yet.
        TestFormHarness::flushDeletes();
        QVERIFY(one.isNull());
        QVERIFY(two);
        QCOMPARE(h.area->subWindowList(), QList<QMdiSubWindow *>({ two.data() }));
    }

    // "1".."5" select the option of a shown row and give it the focus; other keys do nothing.
    void digitKeys_data()
    {
        QTest::addColumn<int>("answers");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("selected"); // row selected afterwards, -1 none
        // The digit is the number on the button, one more than its row: key 3 selects row 2. Key 5
        // with two answers points at a hidden row and must change nothing.
        QTest::newRow("3 of 3") << 3 << "3" << 2;
        QTest::newRow("1") << 4 << "1" << 0;
        QTest::newRow("5 of 5") << 5 << "5" << 4;
        QTest::newRow("7") << 5 << "7" << -1;
        QTest::newRow("letter") << 5 << "a" << -1;
        QTest::newRow("5 on a hidden row") << 2 << "5" << -1;
    }
    void digitKeys()
    {
        QFETCH(int, answers);
        QFETCH(QString, key);
        QFETCH(int, selected);
        TestFormHarness h;
        QVERIFY(h.open(testOf({ questionWith(answers) })));
        QVERIFY(h.activate());
        h.form->ClsForm(); // nothing selected
        option(h, 0)->setFocus();
        QWidget *target = QApplication::focusWidget();
        QCOMPARE(target, option(h, 0));
        QTest::keyClick(target, key.at(0).toLatin1());
        QCOMPARE(checkedRow(h), selected);
        QCOMPARE(QApplication::focusWidget(), option(h, selected < 0 ? 0 : selected));
    }

    // The digit also reaches the control it was typed into (a probe that sees what the window's
    // key preview lets through shows it).
    void digitKeyIsNotConsumed()
    {
        TestFormHarness h;
        QVERIFY(h.open(testOf({ questionWith(3) })));
        auto *text = h.child<QuestionTextBox>("txtQuest");
        KeyProbe probe;
        text->removeEventFilter(h.form);
        text->installEventFilter(&probe);
        text->installEventFilter(h.form); // asked first
        QTest::keyClick(text, '2');
        QVERIFY(option(h, 1)->isChecked());
        QCOMPARE(probe.typed, QStringLiteral("2"));
    }

    // A click on an answer text selects its option and leaves the focus there.
    void clickOnAnswerText_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("answer 4") << 3;
        QTest::newRow("answer 1") << 0;
    }
    void clickOnAnswerText()
    {
        QFETCH(int, row);
        TestFormHarness h;
        QVERIFY(h.open(testOf({ questionWith(5) })));
        QVERIFY(h.activate());
        h.form->ClsForm();
        auto *text = h.child<QuestionTextBox>(QStringLiteral("txtOtv%1").arg(row));
        QTest::mouseClick(text->viewport(), Qt::LeftButton);
        QCOMPARE(checkedRow(h), row);
        QCOMPARE(QApplication::focusWidget(), option(h, row));
    }

    // Focus on the question text or an answer text is passed to an option button.
    void focusRules_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("focused");
        QTest::newRow("question, none selected") << "txtQuest" << -1 << 0;
        QTest::newRow("question, №2 selected") << "txtQuest" << 1 << 1;
        // From the question text the focus goes to the selected option, or to the first if there
        // is none. From an answer text it goes to the first option although №2 is selected. The
        // selection itself must not change.
        QTest::newRow("answer 3 text, №2 selected") << "txtOtv2" << 1 << 0;
    }
    void focusRules()
    {
        QFETCH(QString, target);
        QFETCH(int, selected);
        QFETCH(int, focused);
        TestFormHarness h;
        QVERIFY(h.open(testOf({ questionWith(5) })));
        QVERIFY(h.activate());
        h.form->ClsForm();
        if (selected >= 0)
            option(h, selected)->setChecked(true);
        // Parks the focus on a button that no data row expects, so a pass shows that it really
        // moved.
        option(h, 4)->setFocus();
        h.child<QWidget>(target)->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), option(h, focused));
        QCOMPARE(checkedRow(h), selected);
    }

    // Enter presses the default button only while it is enabled.
    void enterPressesNext()
    {
        TestFormHarness h;
        QVERIFY(h.open(testOf({ questionWith(3) })));
        QVERIFY(h.activate());
        auto *next = h.child<QPushButton>("cmdNext");
        QSignalSpy clicks(next, &QPushButton::clicked);
        option(h, 0)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(clicks.size(), 0);
        next->setEnabled(true);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::AltModifier);
        // Return and the keypad's Enter count, Alt+Return does not: three key presses after
        // enabling, two clicks.
        QCOMPARE(clicks.size(), 2);
    }

    // Up and Down (Left and Right too) select the previous or next shown row, round the ends;
    // from no selection Down takes the first row and Up the last. Enter then scores the row.
    void arrowKeys_data()
    {
        QTest::addColumn<int>("answers");
        QTest::addColumn<QString>("keys"); // D down, U up, R right, L left; * down to the right
        QTest::addColumn<int>("selected"); // -1: the right answer's row
        QTest::newRow("2 rows, down from none") << 2 << "D" << 0;
        QTest::newRow("2 rows, down twice") << 2 << "DD" << 1;
        QTest::newRow("2 rows, down past the last") << 2 << "DDD" << 0;
        QTest::newRow("2 rows, up from none") << 2 << "U" << 1;
        QTest::newRow("3 rows, up twice") << 3 << "UU" << 1;
        // Four steps through three shown rows: 0, 1, 2 and back to 0. Rows 3 and 4 are hidden and
        // must not be stopped at.
        QTest::newRow("3 rows, hidden rows skipped") << 3 << "DDDD" << 0;
        QTest::newRow("3 rows, up past the first") << 3 << "DU" << 2;
        QTest::newRow("4 rows, down four times") << 4 << "DDDD" << 3;
        QTest::newRow("5 rows, down five times") << 5 << "DDDDD" << 4;
        QTest::newRow("5 rows, up from none") << 5 << "U" << 4;
        QTest::newRow("5 rows, down and back") << 5 << "DDU" << 0;
        QTest::newRow("4 rows, right and left") << 4 << "RRRL" << 1;
        QTest::newRow("2 rows, down to the right one") << 2 << "*" << -1;
        QTest::newRow("5 rows, down to the right one") << 5 << "*" << -1;
    }
    void arrowKeys()
    {
        QFETCH(int, answers);
        QFETCH(QString, keys);
        QFETCH(int, selected);
        TestFormHarness h;
        QVERIFY(h.open(testOf({ questionWith(answers, 0, answers - 1) })));
        QVERIFY(h.activate());
        // -1 cannot be a count of right answers, so it tells a run that did not finish from one
        // that scored 0.
        double scored = -1;
        h.form->setResultPresenter([&] { scored = h.run()[RunState::RightCount].toDouble(); });
        h.action("mnuStart")->trigger();
        QCOMPARE(checkedRow(h), -1);
        const int right = h.run().AnswerOrder[0];
        if (keys == QLatin1String("*")) {
            // From no selection the first Down takes row 0, so the right answer is reached after
            // right + 1 presses: row 2 needs three. Its row is known only now, since starting the
            // run shuffles the answers.
            keys = QString(right + 1, QLatin1Char('D'));
            selected = right;
        }
        for (QChar key : std::as_const(keys)) {
            const Qt::Key code = key == 'D' ? Qt::Key_Down
                : key == 'U'                ? Qt::Key_Up
                : key == 'R'                ? Qt::Key_Right
                                            : Qt::Key_Left;
            QTest::keyClick(QApplication::focusWidget(), code);
        }
        QCOMPARE(checkedRow(h), selected);
        QCOMPARE(QApplication::focusWidget(), option(h, selected));
        // There is a single question, so Enter ends the run and the presenter is called. Fixed
        // keys may or may not land on the right answer, depending on the shuffle; the score only
        // has to agree with the row.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(scored, selected == right ? 1.0 : 0.0);
    }

    // A run driven through the window: menu, default button, digit keys and timer ticks.
    void runThroughTheWindow()
    {
        TestFormHarness h;
        Fixtures::Test t = testOf({ questionWith(3, 0, 1), questionWith(2, 0, 0) });
        t.timeLimit = 3;
        QVERIFY(h.open(t));
        QVERIFY(h.activate());
        int results = 0;
        double rightAtResult = -1;
        h.form->setResultPresenter([&] {
            ++results;
            rightAtResult = h.run()[RunState::RightCount].toDouble();
        });
        auto *next = h.child<QPushButton>("cmdNext");
        auto *bar = h.child<QProgressBar>("ProgressBar");
        auto *timer = h.child<QTimer>("tmrTimer");
        auto *label = h.child<QLabel>("lblQuest");

        h.action("mnuStart")->trigger();
        QVERIFY(!h.action("mnuStart")->isEnabled());
        QVERIFY(h.action("mnuStop")->isEnabled());
        QVERIFY(next->isEnabled());
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        // The bar starts full at the limit of 3 and has to be back at 0 when the run is over; a
        // tick of 1000 ms takes one second off the limit.
        QCOMPARE(bar->maximum(), 3);
        QCOMPARE(bar->value(), 3);
        QCOMPARE(label->text(), QStringLiteral("Вопрос № 1 из 2"));
        QCOMPARE(checkedRow(h), -1);
        QCOMPARE(QApplication::focusWidget(), option(h, 0));

        // The right answer by its digit, then Enter.
        const int right = h.run().AnswerOrder[0];
        // The digit is one more than the row: for row 2, '1' + 2 is '3'. Enter then goes through
        // the default button, which scores the answer and moves on to question 2.
        QTest::keyClick(QApplication::focusWidget(), char('1' + right));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(label->text(), QStringLiteral("Вопрос № 2 из 2"));
        QCOMPARE(h.run()[RunState::RightCount].toDouble(), 1.0);

        // The second question runs out of time untouched.
        for (int tick = 0; tick < 3; ++tick)
            QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
        // The ticks are made by invoking the timer's signal, so no real seconds pass. Three of
        // them use up the limit, and as question 2 is the last one, the run ends and the result is
        // presented once.
        QCOMPARE(results, 1);
        QCOMPARE(rightAtResult, 1.0);
        QVERIFY(!timer->isActive());
        QVERIFY(!next->isEnabled());
        QVERIFY(h.action("mnuStart")->isEnabled());
        QVERIFY(!h.action("mnuStop")->isEnabled());
        QVERIFY(label->text().isEmpty());
        QCOMPARE(bar->value(), 0);
        // Cell 0 serves two purposes: the row of the right answer during a run and NoRunMark after
        // it. Code that uses it as a row must first know that a run is on.
        QCOMPARE(int(h.run().AnswerOrder[0]), int(RunState::NoRunMark));
    }

    void stopThroughTheWindow()
    {
        TestFormHarness h;
        Fixtures::Test t = testOf({ questionWith(3), questionWith(2) });
        t.timeLimit = 10;
        QVERIFY(h.open(t));
        int results = 0;
        h.form->setResultPresenter([&results] { ++results; });
        h.action("mnuStart")->trigger();
        h.action("mnuStop")->trigger();
        QCOMPARE(results, 0);
        QVERIFY(!h.child<QTimer>("tmrTimer")->isActive());
        QVERIFY(!h.child<QPushButton>("cmdNext")->isEnabled());
        QVERIFY(h.child<QuestionTextBox>("txtQuest")->toPlainText().isEmpty());
        QVERIFY(h.action("mnuStart")->isEnabled());
    }

    // Closing, also in the middle of a run, asks nothing and shows no result.
    void closeDuringRun_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("menu") << true;
        QTest::newRow("close box") << false;
    }
    void closeDuringRun()
    {
        QFETCH(bool, byMenu);
        TestFormHarness h;
        Fixtures::Test t = testOf({ questionWith(3), questionWith(2) });
        t.timeLimit = 30;
        QVERIFY(h.open(t));
        int results = 0;
        h.form->setResultPresenter([&results] { ++results; });
        h.action("mnuStart")->trigger();
        // The timer belongs to the window and may be deleted along with it, hence the QPointer and
        // the test for null below.
        QPointer<QTimer> timer = h.child<QTimer>("tmrTimer");
        if (byMenu)
            h.action("mnuExit")->trigger();
        else
            h.form->close();
        // Checked before the pending deletes are flushed: the timer must stop on closing, not only
        // on destruction, or a tick could still arrive in between.
        QVERIFY(!timer || !timer->isActive());
        TestFormHarness::flushDeletes();
        QVERIFY(h.form.isNull());
        QCOMPARE(results, 0);
        QVERIFY(h.dialogs.calls.isEmpty());
        QVERIFY(h.area->subWindowList().isEmpty());
    }
};

ERUDAN_TEST_MAIN(TestFormWindowTest)
#include "tst_testform_window.moc"
