/*
 * Builds three sample tests and the pictures of the geometry test wholly in memory. Each test
 * function fills a Test with its questions, testFileBytes lays it out line by line through
 * FieldWriter, and geometryPictures draws and encodes the images. The public files() joins the
 * results. Picture names and sizes appear both in the questions and in the drawing code, and the
 * two places have to agree. Since there is no input, a change to a text, colour or coordinate here
 * changes the produced bytes.
 */
#include "examples/ExampleTests.h"

#include "core/Cp1251.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <cmath>

namespace {

// Colours as test files store them: 0x00BBGGRR.
constexpr int rgb(int r, int g, int b)
{
    // Each part has to lie in 0 to 255, or it spills into its neighbour. Red stays lowest:
    // rgb(160, 0, 0) is 160, while rgb(0, 0, 128) is 128 * 65536 = 8388608.
    return r | (g << 8) | (b << 16);
}

constexpr int Black = rgb(0, 0, 0);
constexpr int Navy = rgb(0, 0, 128);
constexpr int DarkGreen = rgb(0, 100, 0);
constexpr int DarkRed = rgb(160, 0, 0);
constexpr int Purple = rgb(110, 0, 130);
constexpr int Brown = rgb(120, 60, 0);

// The numbers go into the test file as they are, so renumbering the fonts changes the files.
enum Font { ArialCyr = 1, MsSansSerif = 2, TimesNewRoman = 3 };

// Filled by brace lists in member order, so a field inserted in the middle would shift the values
// of the samples below. The picture fields stand last so that text-only questions can leave them
// out.
struct Question
{
    QString text;
    QStringList answers; // two to five
    int right = 0; // counted from 0
    Font questionFont = ArialCyr;
    double questionSize = 12;
    int questionColor = Black;
    Font answerFont = ArialCyr;
    double answerSize = 10;
    int answerColor = Black;
    QString picture {}; // file name beside the test; empty for a text-only question
    int pictureHeight = 0; // twips
    int pictureWidth = 0;
};

// askCount may be smaller than the number of questions: the mathematics test holds 8 and sets 6.
struct Test
{
    QString fileName;
    QString title;
    int timeLimit = 0;
    QString password; // empty: the result window is not locked
    int askCount = 0;
    QList<Question> questions;
};

// Fields as the editor program writes them: the values of one line separated by commas,
// texts in double quotes, lines ended by CR LF, code page 1251.
class FieldWriter
{
public:
    // The text is wrapped in quotes without escaping, so it must not hold a double quote itself. A
    // line break inside is kept as part of the value.
    void text(const QString &t)
    {
        bool lossy = false;
        m_line << '"' + Cp1251::encode(t, &lossy) + '"';
        // qFatal ends the process, so a sample with a lossy text is never returned to the caller.
        if (lossy)
            qFatal("a sample text has a character outside code page 1251");
    }
    // Nine significant digits keep 12.5 as "12.5", and the largest colour, 16777215 with its 8
    // digits, is written in full without an exponent.
    void number(double v) { m_line << QByteArray::number(v, 'g', 9); }
    // Values reach the output only here; those added after the last endLine would be missing from
    // bytes().
    void endLine()
    {
        m_bytes += m_line.join(',') + "\r\n";
        m_line.clear();
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArrayList m_line;
    QByteArray m_bytes;
};

// Writes the title, the settings, then one record of texts for each question and after them one
// record of numbers for each. Both loops run in the same order, because a question's two records
// are matched by position alone. The mathematics test with 8 questions gives 2 + 8 + 8 = 18
// records.
QByteArray testFileBytes(const Test &test)
{
    FieldWriter w;
    w.text(test.title);
    w.endLine();

    // Padded with blanks or cut to exactly five characters, so the settings line has the same 12
    // fields with or without a password.
    const QString password = test.password.leftJustified(5, QLatin1Char(' '), true);
    w.number(1); // header value 1: held, unused
    w.number(test.questions.size());
    w.number(0); // header value 3: held, unused
    w.number(test.timeLimit);
    // The flag tells whether there is a password, as five codes are written in either case: an
    // empty one gives five blanks.
    w.number(test.password.isEmpty() ? 0 : 1);
    for (QChar c : password)
        w.number(Cp1251::codeOf(c));
    w.number(test.askCount);
    w.number(1); // the row the window is laid out for before the first run
    w.endLine();

    for (const Question &q : test.questions) {
        w.text(q.text);
        // Five answer fields are written whatever the count; unused ones are empty texts, so the
        // picture name stays in the seventh field.
        for (int a = 0; a < 5; ++a)
            w.text(a < q.answers.size() ? q.answers.at(a) : QString());
        w.text(q.picture);
        w.endLine();
    }
    for (const Question &q : test.questions) {
        w.number(q.right);
        // The index of the last answer, not the count: four answers give 3.
        w.number(q.answers.size() - 1);
        w.number(q.questionFont);
        w.number(q.questionSize);
        w.number(q.questionColor);
        w.number(q.answerFont);
        w.number(q.answerSize);
        w.number(q.answerColor);
        w.number(q.pictureHeight);
        w.number(q.pictureWidth);
        // Says whether the question has a picture, next to the name in the text record.
        w.number(q.picture.isEmpty() ? 0 : 1);
        w.endLine();
    }
    return w.bytes();
}

// Pictures are drawn without antialiasing in flat colours, so that every build draws the very
// same pixels and the very same bytes.
QImage canvas(int width, int height)
{
    // The fill comes right after, since a new QImage of this kind has uninitialised pixels.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 240));
    // 96 dots per inch, stored in the file; left alone it follows the screen of the process.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return image;
}

// Outlines and fills one closed polygon. The painter is local, so painting has ended by the time
// the caller encodes the image.
void drawShape(QImage &image, const QPolygon &shape, const QColor &fill)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 3));
    p.setBrush(fill);
    p.drawPolygon(shape);
}

// Corners start at the top and go clockwise, as y grows downwards. For the hexagon with centre
// (75, 75) and radius 62, the first is (75, 13); the second, at -30 degrees, is 75 + 54 and 75 -
// 31, so (129, 44). Rounding to whole pixels keeps the corners on the integer grid QPolygon needs.
QPolygon regularPolygon(int sides, QPoint centre, int radius)
{
    QPolygon shape;
    for (int i = 0; i < sides; ++i) {
        const double angle = 2 * M_PI * i / sides - M_PI / 2;
        shape << QPoint(centre.x() + int(std::lround(radius * std::cos(angle))),
            centre.y() + int(std::lround(radius * std::sin(angle))));
    }
    return shape;
}

// Encodes through a buffer that writes straight into bytes. The format is compared exactly, so
// "bmp" in small letters would skip the palette step.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A flat picture has only a few colours: a palette keeps the uncompressed BMP small.
    const QImage flat = qstrcmp(format, "BMP") == 0
        ? image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither)
        : image;
    flat.save(&buffer, format);
    return bytes;
}

// The canvas sizes here are repeated in geometryTest as twips; change both together. Shapes keep a
// margin so that the 3-pixel outline is not cut off at the edge.
QList<ExampleTests::File> geometryPictures()
{
    QList<ExampleTests::File> out;

    QImage triangle = canvas(160, 140);
    drawShape(triangle, QPolygon({ QPoint(80, 10), QPoint(150, 130), QPoint(10, 130) }),
        QColor(230, 80, 60));
    out.append({ QStringLiteral("geometry_triangle.png"), encoded(triangle, "PNG") });

    QImage square = canvas(140, 140);
    // The rectangle becomes four corners from (20, 20) to (120, 120).
    drawShape(square, QPolygon(QRect(20, 20, 100, 100)), QColor(70, 130, 220));
    out.append({ QStringLiteral("geometry_square.bmp"), encoded(square, "BMP") });

    QImage circle = canvas(140, 140);
    {
        // The inner scope ends the painter before the image is encoded below.
        QPainter p(&circle);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(Qt::black, 3));
        p.setBrush(QColor(250, 200, 40));
        p.drawEllipse(QRect(20, 20, 100, 100));
    }
    out.append({ QStringLiteral("geometry_circle.png"), encoded(circle, "PNG") });

    QImage trapezoid = canvas(200, 120);
    drawShape(trapezoid,
        QPolygon({ QPoint(60, 20), QPoint(140, 20), QPoint(190, 100), QPoint(10, 100) }),
        QColor(90, 180, 90));
    out.append({ QStringLiteral("geometry_trapezoid.bmp"), encoded(trapezoid, "BMP") });

    QImage hexagon = canvas(150, 150);
    // Radius 62 around the middle of a 150-pixel canvas leaves 13 pixels above and below.
    drawShape(hexagon, regularPolygon(6, QPoint(75, 75), 62), QColor(170, 100, 210));
    out.append({ QStringLiteral("geometry_hexagon.png"), encoded(hexagon, "PNG") });

    return out;
}

// Twips of a picture shown at 96 pixels per inch.
constexpr int twipsAt96(int pixels)
{
    // An inch has 1440 twips, and 1440 / 96 = 15: a side of 140 pixels gives 2100.
    return pixels * 15;
}

// Time limit, password and pictures keep their defaults. In each question the number after the
// answers is the right one counted from 0: in the first, 1 picks "56". The rest is font, size and
// colour, first for the question and then for the answers.
Test mathTest()
{
    Test t;
    t.fileName = QStringLiteral("math.tst");
    t.title = QStringLiteral("Математика. Устный счёт");
    t.askCount = 6;
    t.questions = {
        { QStringLiteral("Сколько будет 7 · 8?"),
            { QStringLiteral("54"), QStringLiteral("56"), QStringLiteral("64"),
                QStringLiteral("48") },
            1, ArialCyr, 14, Navy, TimesNewRoman, 12, Black },
        { QStringLiteral("Чему равна половина от 120?"),
            { QStringLiteral("60"), QStringLiteral("40") }, 0, MsSansSerif, 10, Black, MsSansSerif,
            10, Navy },
        { QStringLiteral("Какое из чисел простое?"),
            { QStringLiteral("21"), QStringLiteral("27"), QStringLiteral("29"),
                QStringLiteral("33"), QStringLiteral("39") },
            2, TimesNewRoman, 16, DarkRed, ArialCyr, 11, Black },
        { QStringLiteral("Сколько сантиметров в одном метре?"),
            { QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("1000") }, 1, ArialCyr,
            12.5, DarkGreen, TimesNewRoman, 12.5, DarkGreen },
        { QStringLiteral("Найдите значение выражения:\r\n(15 + 5) : 4"),
            { QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("10") },
            1, TimesNewRoman, 14, Black, TimesNewRoman, 14, Purple },
        { QStringLiteral("Чему равен периметр квадрата со стороной 3 см?"),
            { QStringLiteral("9 см"), QStringLiteral("12 см"), QStringLiteral("6 см") }, 1,
            ArialCyr, 12, Brown, ArialCyr, 10, Black },
        { QStringLiteral("Сколько минут в полутора часах?"),
            { QStringLiteral("90"), QStringLiteral("150"), QStringLiteral("60"),
                QStringLiteral("130") },
            0, MsSansSerif, 12, Navy, ArialCyr, 12, Black },
        { QStringLiteral("Какая из дробей больше?"),
            { QStringLiteral("1/2"), QStringLiteral("1/3"), QStringLiteral("1/4") }, 0, ArialCyr,
            18, DarkRed, TimesNewRoman, 16, Navy },
    };
    return t;
}

// The pictured questions are built as plain ones first and then given their picture by name, so
// the brace lists stay as short as in the other tests.
Test geometryTest()
{
    Test t;
    t.fileName = QStringLiteral("geometry.tst");
    t.title = QStringLiteral("Геометрия. Фигуры на плоскости");
    t.timeLimit = 30;
    t.askCount = 6;
    Question triangle { QStringLiteral("Какая фигура изображена на рисунке?"),
        { QStringLiteral("Треугольник"), QStringLiteral("Квадрат"), QStringLiteral("Круг"),
            QStringLiteral("Ромб") },
        0, ArialCyr, 14, Navy, ArialCyr, 12, Black };
    triangle.picture = QStringLiteral("geometry_triangle.png");
    // Height comes before width here and in the file, the reverse of canvas(160, 140): 2100 and
    // then 2400.
    triangle.pictureHeight = twipsAt96(140);
    triangle.pictureWidth = twipsAt96(160);

    Question square { QStringLiteral("Как называется эта фигура?"),
        { QStringLiteral("Прямоугольник с разными сторонами"), QStringLiteral("Квадрат"),
            QStringLiteral("Трапеция") },
        1, TimesNewRoman, 14, Black, TimesNewRoman, 12, Navy };
    square.picture = QStringLiteral("geometry_square.bmp");
    square.pictureHeight = twipsAt96(140);
    square.pictureWidth = twipsAt96(140);

    Question circle { QStringLiteral("Что изображено на рисунке?"),
        { QStringLiteral("Круг"), QStringLiteral("Треугольник") }, 0, MsSansSerif, 12, DarkGreen,
        MsSansSerif, 12, Black };
    circle.picture = QStringLiteral("geometry_circle.png");
    circle.pictureHeight = twipsAt96(140);
    circle.pictureWidth = twipsAt96(140);

    Question trapezoid { QStringLiteral("Какая фигура изображена на рисунке?"),
        { QStringLiteral("Параллелограмм"), QStringLiteral("Ромб"), QStringLiteral("Трапеция"),
            QStringLiteral("Квадрат"), QStringLiteral("Прямоугольник") },
        2, ArialCyr, 13.5, Purple, TimesNewRoman, 11, Black };
    trapezoid.picture = QStringLiteral("geometry_trapezoid.bmp");
    trapezoid.pictureHeight = twipsAt96(120);
    trapezoid.pictureWidth = twipsAt96(200);

    Question hexagon { QStringLiteral("Сколько сторон у этого многоугольника?"),
        { QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8") }, 1,
        TimesNewRoman, 16, DarkRed, ArialCyr, 14, Black };
    hexagon.picture = QStringLiteral("geometry_hexagon.png");
    hexagon.pictureHeight = twipsAt96(150);
    hexagon.pictureWidth = twipsAt96(150);

    // Keeps the empty picture name, so its picture flag is written as 0 and its sizes as 0.
    const Question rightAngle { QStringLiteral("Сколько градусов в прямом угле?"),
        { QStringLiteral("45°"), QStringLiteral("90°"), QStringLiteral("180°") }, 1, ArialCyr, 14,
        Black, ArialCyr, 12, Navy };

    // This order is the order in the file; the text-only question stands fourth, between pictured
    // ones.
    t.questions = { triangle, square, circle, rightAngle, trapezoid, hexagon };
    return t;
}

// The one sample with a password, so the one whose password flag is 1.
Test biologyTest()
{
    Test t;
    t.fileName = QStringLiteral("biology.tst");
    t.title = QStringLiteral("Биология. Растения");
    // Taken from the public function, so a caller that asks for the password gets the one stored.
    // It has to stay within five characters, as testFileBytes cuts longer ones.
    t.password = ExampleTests::biologyPassword();
    t.askCount = 5;
    t.questions = {
        { QStringLiteral("Какой орган растения всасывает воду из почвы?"),
            { QStringLiteral("Корень"), QStringLiteral("Лист"), QStringLiteral("Цветок"),
                QStringLiteral("Стебель") },
            0, ArialCyr, 12, DarkGreen, ArialCyr, 10, Black },
        { QStringLiteral("Как называется зелёный пигмент листьев?"),
            { QStringLiteral("Хлорофилл"), QStringLiteral("Гемоглобин") }, 0, TimesNewRoman, 14,
            DarkGreen, TimesNewRoman, 12, Black },
        { QStringLiteral("Что образуется на месте цветка после опыления?"),
            { QStringLiteral("Лист"), QStringLiteral("Плод"), QStringLiteral("Корень") }, 1,
            MsSansSerif, 12, Brown, MsSansSerif, 10, Black },
        { QStringLiteral("Какое из этих деревьев хвойное?"),
            { QStringLiteral("Берёза"), QStringLiteral("Клён"), QStringLiteral("Сосна"),
                QStringLiteral("Липа"), QStringLiteral("Дуб") },
            2, ArialCyr, 14, Navy, TimesNewRoman, 12, DarkGreen },
        { QStringLiteral("Какой газ растения выделяют на свету?"),
            { QStringLiteral("Азот"), QStringLiteral("Кислород"),
                QStringLiteral("Углекислый газ") },
            1, TimesNewRoman, 13, Black, ArialCyr, 11, Navy },
        { QStringLiteral("Из чего вырастает новый подсолнечник?"),
            { QStringLiteral("Из семени"), QStringLiteral("Из споры"),
                QStringLiteral("Из луковицы") },
            0, ArialCyr, 12, Purple, ArialCyr, 12, Black },
        { QStringLiteral("Какое растение относится к водорослям?"),
            { QStringLiteral("Ламинария"), QStringLiteral("Папоротник"), QStringLiteral("Мох"),
                QStringLiteral("Хвощ") },
            0, MsSansSerif, 12, DarkGreen, TimesNewRoman, 12, Black },
    };
    return t;
}

} // namespace

namespace ExampleTests {

QString biologyPassword()
{
    return QStringLiteral("flora");
}

QList<File> files()
{
    QList<File> out;
    // Test files come before pictures, and their names carry no folder.
    for (const Test &t : { mathTest(), geometryTest(), biologyTest() })
        out.append({ t.fileName, testFileBytes(t) });
    out.append(geometryPictures());
    return out;
}

} // namespace ExampleTests
