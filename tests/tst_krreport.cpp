// «Анализ контрольной работы» and the pictures of «Разбор теста»: the report's arithmetic
// against figures worked out by hand, the report built from an analysis, the class list size
// kept per class, and the PDF and pictures drawn without a window.
#include "journal/AnalysisPages.h"
#include "journal/KrReport.h"
#include "support/TestMain.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

using Grades = std::array<int, 4>; // how many 2, 3, 4 and 5

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A class's analysis of two questions: 4 of 5 and 1 of 5 right; the second's most chosen
// wrong answer is 3, chosen three times.
ItemAnalysis::Analysis twoQuestions()
{
    ItemAnalysis::Analysis a;
    a.runs = 5;
    a.grades = { 1, 2, 1, 1 };
    ItemAnalysis::Question q1;
    q1.number = 1;
    q1.asked = 5;
    q1.right = 4;
    q1.facility = 80;
    q1.facilityInterval = ItemAnalysis::Interval { 45, 95 };
    q1.answerCount = 3;
    q1.rightAnswers = { 2 };
    q1.answers = { 1, 4, 0, 0, 0 };
    q1.mostChosenWrong = 1;
    ItemAnalysis::Question q2 = q1;
    q2.number = 7;
    q2.right = 1;
    q2.facility = 20;
    q2.answers = { 1, 1, 3, 0, 0 };
    q2.mostChosenWrong = 3;
    q2.groups[ItemAnalysis::Upper] = { 2, { 0, 0, 2, 0, 0 }, 0 };
    a.questions = { q1, q2 };
    for (int right : { 5, 4, 2, 1, 1 }) {
        ItemAnalysis::Run run;
        run.right = right;
        a.runList.append(run);
    }
    return a;
}

} // namespace

class KrReportTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void figures_data();
    void figures();
    void reportOfAnAnalysis();
    void listSizeKeptPerClass();
    void reportPdf();
    void chartsDrawOnAnImage();
};

void KrReportTest::figures_data()
{
    QTest::addColumn<int>("listed");
    QTest::addColumn<Grades>("grades");
    QTest::addColumn<int>("listedShown");
    QTest::addColumn<int>("written");
    QTest::addColumn<double>("uspevaemost");
    QTest::addColumn<double>("kachestvo");
    QTest::addColumn<double>("sou");
    QTest::addColumn<double>("meanGrade");
    // 25 on the list, 24 wrote: 5 «5», 10 «4», 7 «3», 2 «2».
    // (5+10+7)/24 = 91.667 %, (5+10)/24 = 62.5 %, (500+640+252+32)/24 = 59.333 %, 90/24 = 3.75.
    QTest::newRow("a class") << 25 << Grades { 2, 7, 10, 5 } << 25 << 24 << 91.666666666666667
                             << 62.5 << 59.333333333333333 << 3.75;
    QTest::newRow("one of each") << 5 << Grades { 1, 1, 1, 1 } << 5 << 4 << 75.0 << 50.0 << 54.0
                                 << 3.5;
    QTest::newRow("all «5»") << 3 << Grades { 0, 0, 0, 3 } << 3 << 3 << 100.0 << 100.0 << 100.0
                             << 5.0;
    // A list shorter than those who wrote is taken as those who wrote.
    QTest::newRow("all «2», list too short")
        << 1 << Grades { 4, 0, 0, 0 } << 4 << 4 << 0.0 << 0.0 << 16.0 << 2.0;
    QTest::newRow("nobody wrote") << 20 << Grades {} << 20 << 0 << 0.0 << 0.0 << 0.0 << 0.0;
}

void KrReportTest::figures()
{
    QFETCH(int, listed);
    QFETCH(Grades, grades);
    const KrReport::Figures f = KrReport::figures(listed, grades);
    QTEST(f.listed, "listedShown");
    QTEST(f.marks.written, "written");
    QFETCH(double, uspevaemost);
    QFETCH(double, kachestvo);
    QFETCH(double, sou);
    QFETCH(double, meanGrade);
    QVERIFY(qAbs(f.marks.uspevaemost() - uspevaemost) < 1e-9);
    QVERIFY(qAbs(f.marks.kachestvo() - kachestvo) < 1e-9);
    QVERIFY(qAbs(f.marks.sou() - sou) < 1e-9);
    QVERIFY(qAbs(f.marks.meanGrade() - meanGrade) < 1e-9);
}

void KrReportTest::reportOfAnAnalysis()
{
    const ItemAnalysis::Analysis now = twoQuestions();
    ItemAnalysis::Analysis before = now;
    before.grades = { 3, 2, 0, 0 };
    KrReport::Texts texts;
    texts.found = true;
    texts.texts[7] = { "Столица Франции?", "Берлин", "Париж", "Лион", "", "" };
    KrReport::Report report = KrReport::make(now, &before, 6, texts);
    QCOMPARE(report.now.listed, 6);
    QCOMPARE(report.now.marks.written, 5);
    QVERIFY(report.before);
    QCOMPARE(report.before->marks.of(2), 3);
    QCOMPARE(report.questions.size(), 2);
    // Without its text a question is named by its number.
    QCOMPARE(report.questions[0].text, QStringLiteral("Вопрос 1"));
    QCOMPARE(report.questions[0].wrongAnswerText, QString());
    QCOMPARE(report.questions[1].text, QStringLiteral("Столица Франции?"));
    QCOMPARE(report.questions[1].wrongAnswer, 3);
    QCOMPARE(report.questions[1].wrongAnswerText, QStringLiteral("Лион"));
    QCOMPARE(report.questions[1].wrongChosen, 3);
    report.className = QStringLiteral("8А");
    report.day = QDate(2026, 9, 10);
    report.beforeDay = QDate(2026, 9, 3);
    ClassSheet::Heading heading;
    heading.teacher = QStringLiteral("Смирнова А. П.");
    const QString html = KrReport::html(report, heading);
    // Now and the previous run side by side: успеваемость 4 of 5, then 2 of 5; СОУ
    // (100 + 64 + 2·36 + 16) / 5 = 50,4 %, then (2·36 + 3·16) / 5 = 24 %.
    QVERIFY(html.contains(QStringLiteral("<th>10.09.2026</th><th>03.09.2026 (прошлый раз)</th>")));
    QVERIFY(html.contains(QStringLiteral("<tr><td>Успеваемость</td><td align=\"right\"><b>80,0 "
                                         "%</b></td><td align=\"right\">40,0 %</td></tr>")));
    QVERIFY(html.contains(QStringLiteral("<tr><td>СОУ</td><td align=\"right\"><b>50,4 %</b></td>"
                                         "<td align=\"right\">24,0 %</td></tr>")));
    QVERIFY(html.contains(QStringLiteral("<td>Столица Франции?</td><td align=\"right\">20,0 %"
                                         "</td><td>№ 3 «Лион» (3)</td>")));
}

void KrReportTest::listSizeKeptPerClass()
{
    QCOMPARE(KrReport::listSize(QStringLiteral("8А"), 23), 23);
    KrReport::rememberListSize(QStringLiteral("8А"), 27);
    QCOMPARE(KrReport::listSize(QStringLiteral("8А"), 23), 27);
    QCOMPARE(KrReport::listSize(QStringLiteral("8Б"), 23), 23);
}

void KrReportTest::reportPdf()
{
    const ItemAnalysis::Analysis now = twoQuestions();
    KrReport::Report report = KrReport::make(now, nullptr, 6, {});
    report.className = QStringLiteral("8А");
    const QString html = KrReport::html(report, {});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("Анализ 8А.pdf"));
    QVERIFY(AnalysisPages::writeReport(pdf, html, AnalysisPages::chartsOf(now)));
    const QByteArray bytes = readAll(pdf);
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY(bytes.trimmed().endsWith("%%EOF"));
    // The text on one page, the pictures on the next.
    QCOMPARE(int(bytes.count("/Type /Page\n")), 2);
    // A folder in the way: a reason, and no file left behind.
    QString error;
    QVERIFY(!AnalysisPages::writeReport(dir.path(), html, {}, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

void KrReportTest::chartsDrawOnAnImage()
{
    // At 150 dots per inch, as on a page: each of the four bands holds ink, and every colour
    // used is a grey, so that a grey print loses nothing.
    QImage image(1240, 1754, QImage::Format_RGB32);
    image.setDotsPerMeterX(5906);
    image.setDotsPerMeterY(5906);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        AnalysisPages::paintCharts(
            painter, QRectF(image.rect()), AnalysisPages::chartsOf(twoQuestions()));
    }
    auto inked = [&image](int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (p != qRgb(255, 255, 255))
                    ++n;
            }
        }
        return n;
    };
    const int h = image.height();
    QVERIFY(inked(0, h * 27 / 100) > 2000);
    QVERIFY(inked(h * 31 / 100, h * 58 / 100) > 2000);
    QVERIFY(inked(h * 62 / 100, h) > 2000);
    bool grey = true;
    for (int y = 0; y < h && grey; y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            const QRgb p = image.pixel(x, y);
            grey = grey && qAbs(qRed(p) - qGreen(p)) < 8 && qAbs(qGreen(p) - qBlue(p)) < 8;
        }
    }
    QVERIFY(grey);
}

ERUDAN_TEST_MAIN(KrReportTest)
#include "tst_krreport.moc"
