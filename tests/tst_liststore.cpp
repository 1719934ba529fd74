// The list file's store on its own: each load and save gives its outcome and the text to show,
// and shows nothing itself.
#include "catalogue/CatalogueModel.h"
#include "catalogue/ListFormat.h"
#include "catalogue/ListStore.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using Fixtures::listPath;
using Fixtures::readAll;
using Loaded = ListStore::Loaded::Result;
using Saved = ListStore::Saved::Result;

namespace {

QByteArray physics()
{
    return Fixtures::listFile({ QStringLiteral("Физика") }, {});
}

// What stands where the list goes before a load.
enum class Before { List, Nothing, Unreadable, Link };

} // namespace

class ListStoreTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void loads_data();
    void loads();
    void saves_data();
    void saves();
};

void ListStoreTest::init()
{
    Fixtures::clearListFolder();
    QVERIFY(QDir().mkpath(Fixtures::listFolder()));
}

void ListStoreTest::loads_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("defaultWritten");
    QTest::addColumn<QString>("readOnly"); // a word of readOnly(); empty: the list may be saved
    QTest::newRow("a list") << int(Before::List) << int(Loaded::Read) << false << QString();
    QTest::newRow("no list yet") << int(Before::Nothing) << int(Loaded::Unread) << true
                                 << QString();
    QTest::newRow("a list that cannot be read")
        << int(Before::Unreadable) << int(Loaded::Unread) << true << QString();
#ifdef Q_OS_UNIX
    QTest::newRow("a link") << int(Before::Link) << int(Loaded::Unread) << false
                            << QStringLiteral("символическая ссылка");
#endif
}

void ListStoreTest::loads()
{
    QFETCH(int, before);
    QFETCH(int, result);
    QFETCH(bool, defaultWritten);
    QFETCH(QString, readOnly);
    const QString elsewhere = Fixtures::listFolder() + QStringLiteral("/elsewhere.dat");
    switch (Before(before)) {
    case Before::List:
        QVERIFY(Fixtures::writeList(physics()));
        break;
    case Before::Nothing:
        break;
    case Before::Unreadable:
        QVERIFY(Fixtures::writeList("oops"));
        break;
    case Before::Link:
        QVERIFY(Fixtures::writeList(physics()));
        QVERIFY(QFile::rename(listPath(), elsewhere));
        QVERIFY(QFile::link(elsewhere, listPath()));
        break;
    }
    CatalogueModel model;
    ListStore store;
    const ListStore::Loaded loaded = store.load(listPath(), model, ListStore::Attempt::First);
    QCOMPARE(int(loaded.result), result);
    QCOMPARE(loaded.defaultWritten, defaultWritten);
    QVERIFY2(readOnly.isEmpty() ? store.readOnly().isEmpty() : store.readOnly().contains(readOnly),
        qPrintable(store.readOnly()));
    if (loaded.result == Loaded::Read)
        QCOMPARE(model.SubjectNames.mid(1), QStringList { QStringLiteral("Физика") });
    if (defaultWritten) {
        CatalogueModel back;
        QCOMPARE(int(store.load(listPath(), back, ListStore::Attempt::AfterDefault).result),
            int(Loaded::Read));
        QCOMPARE(back.SubjectNames.mid(1), QStringList { ListFormat::defaultSubject() });
    }
}

void ListStoreTest::saves_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("title"); // of the report; empty: no report
    const QString failed = QStringLiteral("Ошибка сохранения списка");
    QTest::newRow("written") << "plain" << int(Saved::Written) << QString();
    QTest::newRow("changed by another copy") << "theirs" << int(Saved::ChangedElsewhere)
                                             << QStringLiteral("Список изменен другой копией");
    // Only the content tells: a clock that counts in seconds, a change of the same length.
    QTest::newRow("changed by another copy, same size and time")
        << "same size" << int(Saved::ChangedElsewhere)
        << QStringLiteral("Список изменен другой копией");
    // What another copy only added is taken in: both changes are written.
    QTest::newRow("added to by another copy") << "added" << int(Saved::Written) << QString();
    QTest::newRow("a text the code page lacks") << "lossy" << int(Saved::Failed) << failed;
    QTest::newRow("folder gone") << "gone" << int(Saved::Failed) << failed;
#ifdef Q_OS_UNIX
    QTest::newRow("read-only after a link") << "link" << int(Saved::Failed) << failed;
#endif
}

void ListStoreTest::saves()
{
    QFETCH(QString, situation);
    QFETCH(int, result);
    QFETCH(QString, title);
    QVERIFY(Fixtures::writeList(physics()));
    QString path = listPath();
    if (situation == QLatin1String("link")) {
        const QString elsewhere = Fixtures::listFolder() + QStringLiteral("/elsewhere.dat");
        QVERIFY(QFile::rename(listPath(), elsewhere));
        QVERIFY(QFile::link(elsewhere, listPath()));
    }
    CatalogueModel model;
    ListStore store;
    store.load(path, model, ListStore::Attempt::First);
    model.appendSubject(
        situation == QLatin1String("lossy") ? QStringLiteral("Müller") : QStringLiteral("Химия"));
    const QByteArray theirs = Fixtures::listFile({ QStringLiteral("Астрономия") }, {});
    if (situation == QLatin1String("theirs"))
        QVERIFY(Fixtures::writeList(theirs));
    if (situation == QLatin1String("added"))
        QVERIFY(Fixtures::writeList(
            Fixtures::listFile({ QStringLiteral("Физика"), QStringLiteral("Астрономия") }, {})));
    if (situation == QLatin1String("same size")) {
        const QDateTime modified = QFileInfo(listPath()).lastModified();
        QVERIFY(Fixtures::writeList(Fixtures::listFile({ QStringLiteral("Оптика") }, {})));
        QCOMPARE(QFileInfo(listPath()).size(), qint64(physics().size()));
        QFile list(listPath());
        QVERIFY(list.open(QIODevice::ReadWrite));
        QVERIFY(list.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    if (situation == QLatin1String("gone"))
        path = Fixtures::listFolder() + QStringLiteral("/gone/spisok.dat");
    const QByteArray onDisk = readAll(listPath());

    const ListStore::Saved saved = store.save(path, model);
    QCOMPARE(int(saved.result), result);
    QCOMPARE(saved.report.title, title);
    QCOMPARE(saved.merged, situation == QLatin1String("added"));
    if (saved.merged)
        QCOMPARE(model.SubjectNames.mid(1),
            (QStringList {
                QStringLiteral("Физика"), QStringLiteral("Химия"), QStringLiteral("Астрономия") }));
    if (saved.result != Saved::Written) {
        QVERIFY2(saved.report.text.contains(path), qPrintable(saved.report.text));
        QCOMPARE(readAll(listPath()), onDisk);
        QVERIFY(!QFile::exists(path) || path == listPath());
    }
    if (saved.result == Saved::ChangedElsewhere) {
        // Told to, the store writes over what it found; that list is its own from then on.
        QCOMPARE(int(store.saveOver(path, model).result), int(Saved::Written));
        model.appendSubject(QStringLiteral("Биология"));
        QCOMPARE(int(store.save(path, model).result), int(Saved::Written));
    }
    if (saved.result == Saved::Written || saved.result == Saved::ChangedElsewhere) {
        CatalogueModel back;
        QCOMPARE(int(store.load(path, back, ListStore::Attempt::AfterDefault).result),
            int(Loaded::Read));
        QCOMPARE(back.SubjectNames, model.SubjectNames);
    }
}

ERUDAN_TEST_GUILESS_MAIN(ListStoreTest)

#include "tst_liststore.moc"
