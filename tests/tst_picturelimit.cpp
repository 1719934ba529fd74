// How large a picture the test window shows, and that erudan-check says the same: a picture the
// checker reports as too large is an empty frame in the window, one it passes is drawn.
#include "runner/PictureImage.h"
#include "runner/PictureLimit.h"
#include "runner/TestFileCheck.h"
#include "support/CheckerFixtures.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

QByteArray be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= uchar(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The first bytes of a PNG: its mark and a whole header chunk claiming the size, no pixels.
QByteArray pngHeader(quint32 width, quint32 height, char bitDepth = 8, char colourType = 6)
{
    const QByteArray chunk
        = "IHDR" + be32(width) + be32(height) + bitDepth + colourType + QByteArray(3, '\0');
    return QByteArray("\x89PNG\r\n\x1a\n") + be32(13) + chunk + be32(crc32(chunk));
}

QByteArray saved(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, format) ? bytes : QByteArray();
}

} // namespace

class PictureLimitTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void headerGivesTheReadersSize_data();
    void headerGivesTheReadersSize();
    void limit_data();
    void limit();
    void checkerSaysWhatTheWindowShows_data();
    void checkerSaysWhatTheWindowShows();

private:
    QTemporaryDir m_dir;
};

void PictureLimitTest::headerGivesTheReadersSize_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("bytesPerPixel");

    QImage colour(37, 21, QImage::Format_ARGB32);
    colour.fill(Qt::red);
    QTest::newRow("png") << saved(colour, "PNG") << "png" << QSize(37, 21) << 4;
    QTest::newRow("png, 16 bits a channel") << saved(colour.convertToFormat(QImage::Format_RGBA64),
        "PNG") << "png" << QSize(37, 21) << 8;
    QTest::newRow("png header claiming 30000 x 30000")
        << pngHeader(30000, 30000) << "png" << QSize(30000, 30000) << 4;
    QTest::newRow("bmp") << saved(colour, "BMP") << "bmp" << QSize(37, 21) << 4;
    QTest::newRow("bmp stored top down") << [] {
        QByteArray bmp = saved(QImage(5, 3, QImage::Format_RGB32), "BMP");
        qToLittleEndian<qint32>(-3, bmp.data() + 22);
        return bmp;
    }() << "bmp" << QSize(5, 3) << 4;
    if (QImageReader::supportedImageFormats().contains("jpeg"))
        QTest::newRow("jpeg") << saved(colour, "JPEG") << "jpg" << QSize(37, 21) << 4;
    // Qt writes no GIF: a logical screen of 300 x 200 and one empty frame.
    QTest::newRow("gif") << QByteArray("GIF89a\x2c\x01\xc8\x00\x00\x00\x00"
                                       "\x2c\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0\x3b",
        28) << "gif" << QSize(300, 200)
                         << 4;
    QTest::newRow("not a picture") << QByteArray("text\r\n") << "png" << QSize() << 4;
    QTest::newRow("png cut short") << pngHeader(30000, 30000).left(20) << "png" << QSize() << 4;
}

// The header gives the size of the picture Qt's reader decodes.
void PictureLimitTest::headerGivesTheReadersSize()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, suffix);
    QFETCH(QSize, size);
    QFETCH(int, bytesPerPixel);
    QVERIFY(!bytes.isEmpty());
    const QString path = Fixtures::writeFile(m_dir, QStringLiteral("p.") + suffix, bytes);
    const PictureLimit::Header header = PictureLimit::readHeader(path);
    QCOMPARE(header.size, size);
    QCOMPARE(header.bytesPerPixel, bytesPerPixel);
    // A header without pixels Qt reads no size from; every real picture is decoded.
    if (size.isValid() && !QByteArray(QTest::currentDataTag()).contains("header"))
        QCOMPARE(QImageReader(path).read().size(), size);
}

void PictureLimitTest::limit_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("bytesPerPixel");
    QTest::addColumn<bool>("fits");
    // 256 MB: 64 Mi pixels of four bytes, 32 Mi of eight.
    QTest::newRow("8192 x 8192") << QSize(8192, 8192) << 4 << true;
    QTest::newRow("8192 x 8193") << QSize(8192, 8193) << 4 << false;
    QTest::newRow("16 bits a channel, 8192 x 4096") << QSize(8192, 4096) << 8 << true;
    QTest::newRow("16 bits a channel, 8192 x 4097") << QSize(8192, 4097) << 8 << false;
    QTest::newRow("one row of 64 Mi") << QSize(64 << 20, 1) << 4 << true;
    QTest::newRow("30000 x 30000") << QSize(30000, 30000) << 4 << false;
    QTest::newRow("largest sides") << QSize(INT_MAX, INT_MAX) << 8 << false;
    QTest::newRow("size not known") << QSize() << 4 << true;
}

void PictureLimitTest::limit()
{
    QFETCH(QSize, size);
    QFETCH(int, bytesPerPixel);
    QFETCH(bool, fits);
    QCOMPARE(PictureLimit::fits({ size, bytesPerPixel }), fits);
}

void PictureLimitTest::checkerSaysWhatTheWindowShows_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("shown");

    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::blue);
    QTest::newRow("small picture") << saved(small, "PNG") << true;
    QTest::newRow("header claiming 30000 x 30000") << pngHeader(30000, 30000) << false;
    // One bit a pixel in the file, counted at four bytes as Qt counts it: 269 MB.
    QImage mono(8200, 8200, QImage::Format_Mono);
    mono.fill(0);
    QTest::newRow("black and white 8200 x 8200") << saved(mono, "PNG") << false;
}

void PictureLimitTest::checkerSaysWhatTheWindowShows()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, shown);
    QVERIFY(!bytes.isEmpty());
    const QString folder = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
    Fixtures::writeFile(m_dir, folder + QStringLiteral("/рис.png"), bytes);
    Fixtures::Test test;
    Fixtures::Question question;
    question.kind = 1;
    question.picture = QStringLiteral("рис.png");
    // Larger than its frame: a picture shown is shown smaller.
    question.pictureWidth = 30000;
    question.pictureHeight = 20000;
    test.questions = { question };
    const QString path
        = Fixtures::writeFile(m_dir, folder + QStringLiteral("/t.tst"), Fixtures::testFile(test));

    QCOMPARE(
        readShownPicture(m_dir.filePath(folder + QStringLiteral("/рис.png"))).isNull(), !shown);
    TableFonts fonts;
    const FileReport report = TestFileCheck(fonts).check(path);
    QStringList codes;
    for (const Finding &f : report.findings) {
        if (f.code.startsWith(QStringLiteral("picture-")))
            codes << f.code;
    }
    QCOMPARE(codes,
        QStringList { shown ? QStringLiteral("picture-larger-than-frame")
                            : QStringLiteral("picture-too-large") });
}

ERUDAN_TEST_MAIN(PictureLimitTest)
#include "tst_picturelimit.moc"
