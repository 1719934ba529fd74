// The question display of the test window: caption, rows, answer shuffle, fonts, pictures.

#include "support/TestFormHarness.h"

#include "core/RandomSource.h"
#include "runner/QuestionTextBox.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QRadioButton>

class TestFormDisplayTest : public QObject
{
    Q_OBJECT

    static void show(TestFormHarness &h, int row, int number = 1, int ask = 1)
    {
        // These cells stand in for a started run and must be written before RefreshQuest, which
        // takes the question from the first and the caption numbers from the other two. A caption
        // can therefore say 12 of 25 with one question loaded.
        h.run()[RunState::CurrentRow] = GeneralValue::number(row);
        h.run()[RunState::QuestionNumber] = GeneralValue::number(number);
        h.run()[RunState::AskCount] = GeneralValue::number(ask);
        h.form->RefreshQuest();
    }

    static Fixtures::Test testOf(const QList<Fixtures::Question> &questions)
    {
        Fixtures::Test t;
        t.questions = questions;
        return t;
    }

private Q_SLOTS:

    void caption_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("ask");
        QTest::addColumn<QString>("caption");
        QTest::newRow("3 of 10") << 3 << 10 << QStringLiteral("Вопрос № 3 из 10");
        QTest::newRow("12 of 25") << 12 << 25 << QStringLiteral("Вопрос № 12 из 25");
        // The character after № is a place for the sign: a positive 3 leaves it blank, -1 fills
        // it, so no space is left.
        QTest::newRow("negative") << -1 << 5 << QStringLiteral("Вопрос №-1 из 5");
    }
    void caption()
    {
        QFETCH(int, number);
        QFETCH(int, ask);
        QFETCH(QString, caption);
        TestFormHarness h;
        QVERIFY(h.open(testOf({ questionWith(3) })));
        show(h, 1, number, ask);
        QCOMPARE(h.child<QLabel>("lblQuest")->text(), caption);
    }

    // Rows follow each question's number of answers, also when they grow again.
    void rowsAcrossQuestions()
    {
        TestFormHarness h;
        QVERIFY(h.open(testOf({ questionWith(2), questionWith(5), questionWith(3) })));
        const QList<int> shownPerQuestion { 2, 5, 3 };
        for (int row = 1; row <= 3; ++row) {
            show(h, row);
            for (int i = 0; i < 5; ++i) {
                const bool shown = i < shownPerQuestion[row - 1];
                QCOMPARE(
                    !h.child<QRadioButton>(QStringLiteral("optNum%1").arg(i))->isHidden(), shown);
                QCOMPARE(!h.child<QuestionTextBox>(QStringLiteral("txtOtv%1").arg(i))->isHidden(),
                    shown);
            }
        }
    }

    // The permutation in AnswerOrder agrees with the texts shown and with the right row.
    void answerOrder_data()
    {
        QTest::addColumn<int>("answers");
        QTest::addColumn<int>("right");
        QTest::addColumn<double>("draw");
        QTest::newRow("3 answers, draw 0") << 3 << 2 << 0.0;
        QTest::newRow("5 answers, draw 0.5") << 5 << 4 << 0.5;
        QTest::newRow("4 answers, draw 0.99") << 4 << 0 << 0.99;
        QTest::newRow("2 answers, draw 0.7") << 2 << 1 << 0.7;
    }
    void answerOrder()
    {
        QFETCH(int, answers);
        QFETCH(int, right);
        QFETCH(double, draw);
        TestFormHarness h;
        QVERIFY(h.open(testOf({ questionWith(answers, 0, right) })));
        h.random.setDraw([draw] { return draw; });
        show(h, 1);

        const auto &order = h.run().AnswerOrder;
        QList<int> seen;
        for (int q = 0; q < 5; ++q) {
            const int stored = order[size_t(q + 1)];
            const QString expected
                = stored <= answers ? QStringLiteral("A%1").arg(stored) : QString();
            QCOMPARE(h.child<QuestionTextBox>(QStringLiteral("txtOtv%1").arg(q))->toPlainText(),
                expected);
            if (q >= answers)
                QCOMPARE(stored, q + 1); // rows beyond the answers keep their own numbers
            seen << stored;
        }
        std::sort(seen.begin(), seen.end());
        QCOMPARE(seen, QList<int>({ 1, 2, 3, 4, 5 }));
        QCOMPARE(order[size_t(order[0] + 1)], right + 1);
        QCOMPARE(h.child<QuestionTextBox>(QStringLiteral("txtOtv%1").arg(order[0]))->toPlainText(),
            QStringLiteral("A%1").arg(right + 1));
    }

    // The worked shuffle: draw 0 turns 1,2,3 into 2,3,1, so stored answer 3 lands in row 1.
    void shuffleByTheBook()
    {
        TestFormHarness h;
        QVERIFY(h.open(testOf({ questionWith(3, 0, 2) })));
        h.random.setDraw([] { return 0.0; });
        show(h, 1);
        const auto &order = h.run().AnswerOrder;
        // Answer 2 stands in row 0, answer 3 in row 1 and answer 1 in row 2. The right answer has
        // index 2, stored number 3, so cell 0 must be 1. Rows 3 and 4 take no part in the shuffle.
        QCOMPARE(QList<int>({ order[1], order[2], order[3], order[4], order[5] }),
            QList<int>({ 2, 3, 1, 4, 5 }));
        QCOMPARE(int(order[0]), 1);
    }

    void fontsAndColours_data()
    {
        QTest::addColumn<double>("font");
        QTest::addColumn<QString>("family"); // empty: the box keeps its family
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("color");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("Times, red")
            << 3.0 << "Times New Roman" << 14.5 << double(0x0000FF) << QColor(255, 0, 0);
        QTest::newRow("Arial Cyr, blue")
            << 1.0 << "Arial Cyr" << 9.75 << double(0xFF0000) << QColor(0, 0, 255);
        QTest::newRow("unlisted, mixed")
            << 7.0 << "" << 11.0 << double(0x336699) << QColor(0x99, 0x66, 0x33);
        QTest::newRow("colour rounds to even")
            << 2.0 << "MS Sans Serif" << 8.0 << 254.5 << QColor(254, 0, 0);
    }
    void fontsAndColours()
    {
        QFETCH(double, font);
        QFETCH(QString, family);
        QFETCH(double, size);
        QFETCH(double, color);
        QFETCH(QColor, expected);
        Fixtures::Question q = questionWith(3);
        q.questionFont = q.answerFont = font;
        q.questionFontSize = q.answerFontSize = size;
        q.questionColor = q.answerColor = color;
        TestFormHarness h;
        QVERIFY(h.open(testOf({ q })));
        const QString before = h.child<QuestionTextBox>("txtQuest")->font().family();
        show(h, 1);
        for (const QString name : { "txtQuest", "txtOtv0", "txtOtv4" }) {
            const auto *box = h.child<QuestionTextBox>(name);
            QCOMPARE(box->font().family(), family.isEmpty() ? before : family);
            QCOMPARE(box->font().pointSizeF(), size);
            QCOMPARE(box->palette().color(QPalette::Text), expected);
        }
    }

    // Only exactly 1 is a picture question when it is shown.
    void kindsShownAsText_data()
    {
        QTest::addColumn<double>("kind");
        QTest::addColumn<bool>("picture");
        QTest::newRow("0") << 0.0 << false;
        QTest::newRow("1") << 1.0 << true;
        QTest::newRow("2") << 2.0 << false;
        QTest::newRow("0.5") << 0.5 << false;
    }
    void kindsShownAsText()
    {
        QFETCH(double, kind);
        QFETCH(bool, picture);
        TestFormHarness h;
        QVERIFY(h.open(testOf({ questionWith(2, kind) })));
        show(h, 1);
        QCOMPARE(!h.child<QWidget>("picQuest")->isHidden(), picture);
        // The header row ends at 120 + 375 = 495 twips, so without a frame the text box starts no
        // lower than 600; the frame pushes it further down.
        const QRectF text = h.form->geometryTwips().txtQuest;
        QCOMPARE(text.top() > 600, picture); // the frame stands above the text
    }

    // A picture that cannot be read leaves the grey frame with an empty image, silently.
    void missingPicture_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::newRow("absent file") << "absent.bmp";
        QTest::newRow("no name") << "";
        QTest::newRow("not a picture") << "junk.png";
    }
    void missingPicture()
    {
        QFETCH(QString, picture);
        TestFormHarness h;
        Fixtures::writeFile(h.dir, QStringLiteral("junk.png"), "not a picture at all");
        Fixtures::Question q = questionWith(3, 1);
        q.picture = picture;
        q.pictureWidth = 1500;
        q.pictureHeight = 900;
        QVERIFY(h.open(testOf({ q })));
        show(h, 1);
        auto *frame = h.child<QWidget>("picQuest");
        auto *image = h.child<QWidget>("imgQuest");
        QVERIFY(!frame->isHidden());
        QVERIFY(!image->isHidden());
        QCOMPARE(frame->palette().color(QPalette::Window), QColor(128, 128, 128));
        QVERIFY(h.form->pictureOwnSizeTwips().isEmpty());
        QVERIFY(h.dialogs.calls.isEmpty());
        // Laid out as any picture question: the text box stands below the frame.
        const QuestionGeometry &g = h.form->geometryTwips();
        QVERIFY(g.txtQuest.top() >= g.picQuest.bottom());
        QCOMPARE(h.child<QuestionTextBox>("txtQuest")->toPlainText(), q.text);
    }

    // A picture named the Windows way ('\', other letter case) is found and measured in twips.
    void pictureIsLoaded()
    {
        TestFormHarness h;
        QVERIFY(QDir(h.dir.path()).mkpath(QStringLiteral("pics")));
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(h.dir.filePath(QStringLiteral("pics/img.png"))));
        Fixtures::Question q = questionWith(2, 1);
        // The file on disk is pics/img.png, so on a case-sensitive file system this name is found
        // only if the lookup ignores case and accepts the backslash as a separator.
        q.picture = QStringLiteral("PICS\\Img.PNG");
        q.pictureWidth = 600;
        q.pictureHeight = 450;
        QVERIFY(h.open(testOf({ q })));
        show(h, 1);
        auto *image = h.child<QWidget>("imgQuest");
        const double dpiX = image->logicalDpiX();
        const double dpiY = image->logicalDpiY();
        // One inch is 1440 twips: at 96 DPI 40 pixels are 40 * 1440 / 96 = 600 twips and 30 pixels
        // are 450.
        QCOMPARE(h.form->pictureOwnSizeTwips(), QSizeF(40 * 1440 / dpiX, 30 * 1440 / dpiY));
        // The stored size fits the frame of a maximised window: drawn at exactly that size.
        const QuestionGeometry &g = h.form->geometryTwips();
        QCOMPARE(g.imgQuest.size(), QSizeF(600, 450));
        QCOMPARE(image->geometry(), Twips::rectToPixels(g.imgQuest, dpiX, dpiY));
    }

    // The picture is drawn scaled to the image's size, not at its own size: a 40 x 30 pixel
    // picture, red on the left and blue on the right, stored twice as large, fills the image.
    void pictureIsStretchedToTheImage()
    {
        TestFormHarness h;
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 20; x < picture.width(); ++x)
                picture.setPixelColor(x, y, Qt::blue);
        QVERIFY(picture.save(h.dir.filePath(QStringLiteral("halves.png"))));
        Fixtures::Question q = questionWith(2, 1);
        q.picture = QStringLiteral("halves.png");
        q.pictureWidth = 80 * 1440.0 / h.main.logicalDpiX();
        q.pictureHeight = 60 * 1440.0 / h.main.logicalDpiY();
        QVERIFY(h.open(testOf({ q })));
        show(h, 1);
        auto *image = h.child<QWidget>("imgQuest");
        QCOMPARE(image->size(), QSize(80, 60));
        const QImage shot = image->grab().toImage();
        QCOMPARE(shot.pixelColor(2, 2), QColor(Qt::red));
        QCOMPARE(shot.pixelColor(37, 57), QColor(Qt::red));
        QCOMPARE(shot.pixelColor(42, 2), QColor(Qt::blue));
        QCOMPARE(shot.pixelColor(77, 57), QColor(Qt::blue));
    }

    // A stored size too large for the frame: the picture is fitted with its own proportions,
    // also again after the window is restored to its smaller size.
    void oversizedPictureIsFitted()
    {
        TestFormHarness h;
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(h.dir.filePath(QStringLiteral("big.png"))));
        Fixtures::Question q = questionWith(5, 1);
        q.picture = QStringLiteral("big.png");
        // The stored size is 3:2 and the picture itself 4:3, so the ratio check below tells which
        // of the two was used for fitting.
        q.pictureWidth = 30000;
        q.pictureHeight = 20000;
        QVERIFY(h.open(testOf({ q })));
        show(h, 1);
        for (bool restored : { false, true }) {
            if (restored)
                h.form->showNormal();
            const QuestionGeometry &g = h.form->geometryTwips();
            const QSizeF frame = g.picInner();
            QVERIFY(g.imgQuest.width() <= frame.width() + 1e-6);
            QVERIFY(g.imgQuest.height() <= frame.height() + 1e-6);
            QVERIFY(qAbs(g.imgQuest.width() / g.imgQuest.height() - 4.0 / 3.0) < 1e-6);
            // The left edge is measured from the inside of the frame: twice the left margin plus
            // the width equals the frame width only if the picture is centred.
            QVERIFY(qAbs(g.imgQuest.left() * 2 + g.imgQuest.width() - frame.width()) < 1e-6);
        }
    }

    // Clearing empties texts and choices; rows, fonts and the frame stay as they were.
    void clear()
    {
        TestFormHarness h;
        QVERIFY(h.open(testOf({ questionWith(2, 1) })));
        show(h, 1, 1, 1);
        h.child<QRadioButton>("optNum1")->setChecked(true);
        h.form->ClsForm();
        QVERIFY(h.child<QLabel>("lblQuest")->text().isEmpty());
        QVERIFY(h.child<QuestionTextBox>("txtQuest")->toPlainText().isEmpty());
        for (int i = 0; i < 5; ++i) {
            QVERIFY(h.child<QuestionTextBox>(QStringLiteral("txtOtv%1").arg(i))
                        ->toPlainText()
                        .isEmpty());
            QVERIFY(!h.child<QRadioButton>(QStringLiteral("optNum%1").arg(i))->isChecked());
        }
        QVERIFY(h.child<QWidget>("imgQuest")->isHidden());
        QVERIFY(!h.child<QWidget>("picQuest")->isHidden());
        QVERIFY(h.child<QWidget>("optNum2")->isHidden());
    }

    // A row number outside the tables shows the empty row 0 instead of failing.
    void currentRowOutsideTables_data()
    {
        QTest::addColumn<double>("row");
        QTest::newRow("negative") << -3.0;
        QTest::newRow("above 50") << 51.0;
        QTest::newRow("beyond the loaded rows") << 7.0;
    }
    void currentRowOutsideTables()
    {
        QFETCH(double, row);
        TestFormHarness h;
        QVERIFY(h.open(testOf({ questionWith(3) })));
        h.run()[RunState::CurrentRow] = GeneralValue::number(row);
        h.form->RefreshQuest();
        h.form->relayout();
        QVERIFY(h.child<QuestionTextBox>("txtQuest")->toPlainText().isEmpty());
    }
};

ERUDAN_TEST_MAIN(TestFormDisplayTest)
#include "tst_testform_display.moc"
