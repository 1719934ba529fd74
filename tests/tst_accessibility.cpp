// What a screen reader is told, read back through Qt's accessibility: the answer options by
// their row and answer, the question box, the password box, the catalogue's lists, the grade the
// result window paints, and the about box as a dialog. What the windows show stays as it was.
#include "support/TestFormHarness.h"

#include "about/frmAbout.h"
#include "app/frmGlobal.h"
#include "catalogue/frmSpisok.h"
#include "core/RunState.h"
#include "result/frmResult.h"
#include "runner/QuestionTextBox.h"
#include "support/TestMain.h"
#include "widgets/SecondsBar.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

QAccessibleInterface *accessible(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    if (iface == nullptr)
        qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    return iface;
}

QString nameOf(QObject *object)
{
    return accessible(object)->text(QAccessible::Name);
}

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void answerOptionsFollowTheAnswers();
    void questionIsSaidWithTheFocusedOption();
    void timeBarSaysTheSecondsLeft();
    void secondsAreSaidInRussian_data();
    void secondsAreSaidInRussian();
    void pictureIsNamedByItsFile();
    void resultGivesTheGradeAsText_data();
    void resultGivesTheGradeAsText();
    void catalogueListsByTheirLabels();
    void aboutBoxIsADialog();
    void testWindowNamedByItsTitleAsWritten_data();
    void testWindowNamedByItsTitleAsWritten();
};

void AccessibilityTest::answerOptionsFollowTheAnswers()
{
    TestFormHarness h;
    Fixtures::Test test;
    test.questions = { questionWith(3), questionWith(5) };
    test.questions[0].text = QStringLiteral("Сколько?");
    test.questions[1].text = QStringLiteral("Сколько?");
    QVERIFY(h.open(test));
    auto *question = h.child<QuestionTextBox>(QStringLiteral("txtQuest"));
    QCOMPARE(nameOf(question), QStringLiteral("Вопрос"));

    auto option
        = [&h](int row) { return h.child<QRadioButton>(QStringLiteral("optNum%1").arg(row)); };
    auto answer = [&h](int row) {
        return h.child<QuestionTextBox>(QStringLiteral("txtOtv%1").arg(row))->toPlainText();
    };
    // Before a run no answer stands beside an option: only its row.
    for (int row = 0; row < 5; ++row)
        QCOMPARE(nameOf(option(row)), QStringLiteral("№%1").arg(row + 1));

    QVERIFY(h.activate());
    h.action("mnuStart")->trigger();
    // The questions come in a random order; each renames the options after its own answers.
    QSet<int> counts;
    for (int q = 0; q < 2; ++q) {
        QSet<QString> named;
        QSet<QString> expected;
        int shown = 0;
        for (int row = 0; row < 5; ++row) {
            if (option(row)->isHidden())
                continue;
            ++shown;
            expected << QStringLiteral("A%1").arg(shown);
            QCOMPARE(nameOf(option(row)), QStringLiteral("№%1: ").arg(row + 1) + answer(row));
            named << answer(row);
            // The screen shows the row number alone, as designed.
            QCOMPARE(option(row)->text(), QStringLiteral("№%1").arg(row + 1));
        }
        QCOMPARE(named, expected);
        counts << shown;
        h.form->setResultPresenter([] {});
        QTest::keyClick(QApplication::focusWidget(), '1');
        QTest::mouseClick(h.child<QPushButton>(QStringLiteral("cmdNext")), Qt::LeftButton);
    }
    QCOMPARE(counts, (QSet<int> { 3, 5 }));
    // The run is over and the answers cleared: the options say their rows only.
    for (int row = 0; row < 5; ++row)
        QCOMPARE(nameOf(option(row)), QStringLiteral("№%1").arg(row + 1));
}

// Focus rule 4 keeps the focus off the question text; the option that takes the focus at each
// new question says it (the focus events themselves are what the at-spi step of e2e.sh shows).
void AccessibilityTest::questionIsSaidWithTheFocusedOption()
{
    TestFormHarness h;
    Fixtures::Test test;
    test.timeLimit = 7;
    test.questions = { questionWith(2), questionWith(2) };
    test.questions[0].text = QStringLiteral("Сколько будет 2+2?");
    test.questions[1].text = QStringLiteral("Столица России?");
    QVERIFY(h.open(test));
    QVERIFY(h.activate());
    auto option
        = [&h](int row) { return h.child<QRadioButton>(QStringLiteral("optNum%1").arg(row)); };
    auto said = [](QWidget *w) { return accessible(w)->text(QAccessible::Description); };
    auto *timer = h.child<QTimer>(QStringLiteral("tmrTimer"));
    h.form->setResultPresenter([] {});
    const QSet<QString> questions
        = { QStringLiteral("Сколько будет 2+2?"), QStringLiteral("Столица России?") };
    QCOMPARE(said(option(0)), QString()); // no question yet

    h.action("mnuStart")->trigger();
    QVERIFY(option(0)->hasFocus());
    // The number, the time a timed question gives, then its text.
    const QString told = QStringLiteral("Вопрос № 1 из 2. Время на ответ: 7 секунд. ");
    const QString one = said(option(0));
    QVERIFY2(one.startsWith(told), qPrintable(one));
    QVERIFY(questions.contains(one.mid(told.size())));
    QCOMPARE(said(option(1)), one); // whichever option the student moves to

    QTest::keyClick(option(0), Qt::Key_Return); // the focus stays on "№1"
    QVERIFY(option(0)->hasFocus());
    const QString two = said(option(0));
    QVERIFY2(two.startsWith(QStringLiteral("Вопрос № 2 из 2. Время на ответ: 7 секунд. ")),
        qPrintable(two));
    QCOMPARE(QSet<QString>({ one.mid(told.size()), two.mid(told.size()) }), questions);

    // 7 s: the second tick leaves 5, which is said from then on, in place of the time given.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    QCOMPARE(said(option(0)), two);
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    const QString warned
        = QStringLiteral("Осталось 5 секунд. Вопрос № 2 из 2. ") + two.mid(told.size());
    QCOMPARE(said(option(0)), warned);
    QCOMPARE(said(option(1)), warned);
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    QCOMPARE(said(option(0)), warned); // said once

    h.action("mnuStop")->trigger();
    QCOMPARE(said(option(0)), QString());
}

// Nothing on screen changes: the bar shows no text, but its value and tooltip are seconds.
void AccessibilityTest::timeBarSaysTheSecondsLeft()
{
    TestFormHarness h;
    Fixtures::Test test;
    test.timeLimit = 30;
    test.questions = { questionWith(2) };
    QVERIFY(h.open(test));
    auto *bar = h.child<QProgressBar>(QStringLiteral("ProgressBar"));
    QCOMPARE(nameOf(bar), QStringLiteral("Осталось времени"));
    QCOMPARE(bar->toolTip(), QString()); // before a run
    h.action("mnuStart")->trigger();
    QVERIFY(QMetaObject::invokeMethod(h.child<QTimer>(QStringLiteral("tmrTimer")), "timeout"));
    QVERIFY(!bar->isTextVisible());
    QCOMPARE(bar->toolTip(), QStringLiteral("Осталось 29 с"));
    QAccessibleValueInterface *value = accessible(bar)->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toInt(), 29);
    QCOMPARE(value->maximumValue().toInt(), 30);
    QCOMPARE(accessible(bar)->text(QAccessible::Description), QStringLiteral("Осталось 29 с"));
    // Told as a text, not as a share of the bar, while it counts.
    QCOMPARE(accessible(bar)->role(), QAccessible::StaticText);
    QCOMPARE(nameOf(bar), QStringLiteral("Осталось времени: 29 секунд"));
    h.action("mnuStop")->trigger();
    QCOMPARE(nameOf(bar), QStringLiteral("Осталось времени"));
}

void AccessibilityTest::secondsAreSaidInRussian_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("said");
    QTest::newRow("0") << 0 << QStringLiteral("0 секунд");
    QTest::newRow("1") << 1 << QStringLiteral("1 секунда");
    QTest::newRow("4") << 4 << QStringLiteral("4 секунды");
    QTest::newRow("5") << 5 << QStringLiteral("5 секунд");
    QTest::newRow("11") << 11 << QStringLiteral("11 секунд");
    QTest::newRow("14") << 14 << QStringLiteral("14 секунд");
    QTest::newRow("21") << 21 << QStringLiteral("21 секунда");
    QTest::newRow("32") << 32 << QStringLiteral("32 секунды");
    QTest::newRow("111") << 111 << QStringLiteral("111 секунд");
    QTest::newRow("1001") << 1001 << QStringLiteral("1001 секунда");
}

void AccessibilityTest::secondsAreSaidInRussian()
{
    QFETCH(int, count);
    QFETCH(QString, said);
    QCOMPARE(SecondsBar::seconds(count), said);
}

// A test has no words for its pictures: the file name is what a reader says, with the question
// and on the picture itself; an untimed question says no time.
void AccessibilityTest::pictureIsNamedByItsFile()
{
    TestFormHarness h;
    Fixtures::Test test;
    test.questions = { questionWith(2, 1) };
    test.questions[0].text = QStringLiteral("Что на рисунке?");
    test.questions[0].picture = QStringLiteral("рисунки\\треугольник.png");
    QVERIFY(h.open(test));
    h.action("mnuStart")->trigger();
    QCOMPARE(accessible(h.child<QRadioButton>(QStringLiteral("optNum0")))
                 ->text(QAccessible::Description),
        QStringLiteral("Вопрос № 1 из 1. Что на рисунке? Рисунок: треугольник.png."));
    QCOMPARE(nameOf(h.child<QWidget>(QStringLiteral("imgQuest"))),
        QStringLiteral("Рисунок: треугольник.png"));
}

void AccessibilityTest::resultGivesTheGradeAsText_data()
{
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("ask");
    QTest::addColumn<QString>("description");
    QTest::newRow("7 of 10") << 7 << 10 << QStringLiteral("Оценка: 4");
    QTest::newRow("10 of 10") << 10 << 10 << QStringLiteral("Оценка: 5");
    QTest::newRow("0 of 10") << 0 << 10 << QStringLiteral("Оценка: 2");
}

void AccessibilityTest::resultGivesTheGradeAsText()
{
    QFETCH(int, right);
    QFETCH(int, ask);
    QFETCH(QString, description);
    RunState state;
    state[RunState::RightCount] = GeneralValue::number(right);
    state[RunState::AskCount] = GeneralValue::number(ask);
    ScriptedDialogs dialogs;
    frmResult window(state, dialogs);
    QAccessibleInterface *iface = accessible(&window);
    QCOMPARE(iface->role(), QAccessible::Dialog);
    QCOMPARE(iface->text(QAccessible::Description), description);
    QCOMPARE(iface->text(QAccessible::Name), window.windowTitle());
    auto *password = window.findChild<QLineEdit *>(QStringLiteral("txtPassword"));
    QCOMPARE(nameOf(password), QStringLiteral("Пароль"));
    // Said with whichever control has the focus when the window opens.
    const QString spoken = window.windowTitle() + QStringLiteral(". ") + description;
    QCOMPARE(accessible(password)->text(QAccessible::Description), spoken);
    QCOMPARE(accessible(window.findChild<QPushButton *>(QStringLiteral("cmdOK")))
                 ->text(QAccessible::Description),
        spoken);
}

void AccessibilityTest::catalogueListsByTheirLabels()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path())); // the default list goes there
    GlobalModul state;
    ScriptedDialogs dialogs;
    frmGlobal frame(state, dialogs);
    frame.openCatalogue();
    frmSpisok *window = frame.catalogue();
    QVERIFY(window);
    const struct
    {
        const char *label;
        const char *list;
        QString name;
    } lists[] = { { "lblPredmet", "lstPredmet", QStringLiteral("Список предметов") },
        { "Label1", "lstTest", QStringLiteral("Список тестов по предмету") } };
    for (const auto &l : lists) {
        auto *list = window->findChild<QListWidget *>(QLatin1String(l.list));
        auto *label = window->findChild<QLabel *>(QLatin1String(l.label));
        QCOMPARE(nameOf(list), l.name);
        QCOMPARE(label->text(), l.name + QLatin1Char(':'));
    }
}

void AccessibilityTest::aboutBoxIsADialog()
{
    frmAbout::showAbout();
    frmAbout *about = frmAbout::instance();
    QVERIFY(about);
    QAccessibleInterface *iface = accessible(about);
    QCOMPARE(iface->role(), QAccessible::Dialog);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("О программе"));
    // Its controls are still found through it.
    QVERIFY(iface->childCount() > 0);
    about->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void AccessibilityTest::testWindowNamedByItsTitleAsWritten_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("a mark inside") << QStringLiteral("Физика [*] 8 класс");
    QTest::newRow("two marks in a row") << QStringLiteral("[*][*] Итог");
    QTest::newRow("no mark") << QStringLiteral("Алгебра, 7 класс");
}

// A screen reader reads the test window by the title the test gives, "[*]" included, as its
// caption shows it.
void AccessibilityTest::testWindowNamedByItsTitleAsWritten()
{
    QFETCH(QString, title);
    TestFormHarness h;
    Fixtures::Test test;
    test.title = title;
    test.questions = { questionWith(2) };
    QVERIFY(h.open(test));
    QAccessibleInterface *window = accessible(h.form);
    QCOMPARE(window->text(QAccessible::Name), title);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->childCount(), 1);
    QCOMPARE(window->child(0)->object(), h.form->widget());
    QVERIFY(window->state().focused);
}

ERUDAN_TEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
