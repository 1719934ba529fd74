// Who decides what the journal records: the computer's settings win over a user's own for every
// [Journal] key they set, and the login recorded is the one the system knows, whatever the
// environment says.
#include "journal/JournalFolder.h"
#include "platform/UserNames.h"
#include "support/ProgramSettings.h"
#include "support/TestMain.h"

#include <QSettings>
#include <QTemporaryDir>

#ifndef Q_OS_WIN
#include <pwd.h>
#include <unistd.h>
#endif

class JournalSettingsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void machineWins_data();
    void machineWins();
    void loginFromTheSystem();
    void systemFileWinsOverTheVariables();
};

void JournalSettingsTest::machineWins_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("machine"); // invalid: not set there
    QTest::addColumn<QVariant>("user");
    QTest::addColumn<QString>("read"); // as journalSettings() gives it
    const QVariant none;
    QTest::newRow("switched off by a student")
        << "Enabled" << QVariant("true") << QVariant("false") << "true";
    QTest::newRow("folder redirected by a student")
        << "Folder" << QVariant("/srv/journal") << QVariant("/home/ivanov/my") << "/srv/journal";
    QTest::newRow("name asked for everyone")
        << "AskName" << QVariant("true") << QVariant("no") << "true";
    QTest::newRow("classes") << "Classes" << QVariant("5А, 5Б") << QVariant("9В") << "5А,5Б";
    QTest::newRow("switched off by the machine")
        << "Enabled" << QVariant("false") << QVariant("true") << "false";
    QTest::newRow("left to the user")
        << "Folder" << none << QVariant("/home/ivanov/my") << "/home/ivanov/my";
    QTest::newRow("set nowhere") << "Enabled" << none << none << "true";
}

void JournalSettingsTest::machineWins()
{
    QFETCH(QString, key);
    QFETCH(QVariant, machine);
    QFETCH(QVariant, user);
    QFETCH(QString, read);
    const QString full = QStringLiteral("Journal/") + key;
    writeProgramSetting(QSettings::SystemScope, full, machine);
    writeProgramSetting(QSettings::UserScope, full, user);
    const Journal::JournalSettings s = Journal::journalSettings();
    const QString got = key == QLatin1String("Enabled") ? QVariant(s.enabled).toString()
        : key == QLatin1String("AskName")               ? QVariant(s.askName).toString()
        : key == QLatin1String("Classes")               ? s.classes.join(QLatin1Char(','))
                                                        : s.folder;
    writeProgramSetting(QSettings::SystemScope, full, QVariant());
    writeProgramSetting(QSettings::UserScope, full, QVariant());
    QCOMPARE(got, read);
}

// A student who sets USERNAME (Windows) or USER and LOGNAME (elsewhere) still records as
// themselves.
void JournalSettingsTest::loginFromTheSystem()
{
    const QString real = Platform::loginName();
    QVERIFY(!real.isEmpty());
#ifndef Q_OS_WIN
    const passwd *pw = getpwuid(geteuid());
    QVERIFY(pw);
    QCOMPARE(real, QString::fromLocal8Bit(pw->pw_name));
#endif
    for (const char *variable : { "USERNAME", "USER", "LOGNAME" })
        qputenv(variable, "ivanova");
    const QString named = Platform::loginName();
    for (const char *variable : { "USERNAME", "USER", "LOGNAME" })
        qunsetenv(variable);
    QCOMPARE(named, real);
    QVERIFY(named != QLatin1String("ivanova"));
}

// XDG_CONFIG_DIRS is the student's to set: pointed at a folder of their own it would switch the
// journal off or send it elsewhere, were the system's own file not read whatever it says.
void JournalSettingsTest::systemFileWinsOverTheVariables()
{
    QTemporaryDir dir;
    const QString systemFile = dir.filePath(QStringLiteral("erudan.conf"));
    {
        QSettings system(systemFile, QSettings::IniFormat);
        system.setValue(QStringLiteral("Journal/Enabled"), QStringLiteral("true"));
        system.setValue(QStringLiteral("Journal/Folder"), QStringLiteral("/srv/journal"));
    }
    // What the student's XDG_CONFIG_DIRS and own settings say.
    writeProgramSetting(
        QSettings::SystemScope, QStringLiteral("Journal/Enabled"), QStringLiteral("false"));
    writeProgramSetting(
        QSettings::UserScope, QStringLiteral("Journal/Folder"), QStringLiteral("/home/ivanov/my"));
    writeProgramSetting(
        QSettings::SystemScope, QStringLiteral("Journal/AskName"), QStringLiteral("true"));
    const Journal::JournalSettings s = Journal::journalSettings(systemFile);
    const Journal::JournalSettings without = Journal::journalSettings(QString());
    writeProgramSetting(QSettings::SystemScope, QStringLiteral("Journal/Enabled"), QVariant());
    writeProgramSetting(QSettings::UserScope, QStringLiteral("Journal/Folder"), QVariant());
    writeProgramSetting(QSettings::SystemScope, QStringLiteral("Journal/AskName"), QVariant());
    QVERIFY(s.enabled);
    QCOMPARE(s.folder, QStringLiteral("/srv/journal"));
    QVERIFY(s.askName); // a key the system's file leaves unset is read as before
    QVERIFY(!without.enabled);
}

ERUDAN_TEST_GUILESS_MAIN(JournalSettingsTest)
#include "tst_journalsettings.moc"
