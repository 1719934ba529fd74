#include "widgets/ProgramStart.h"

#include "platform/FontSubstitutes.h"
#include "widgets/AppIcon.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void startWindowedProgram()
{
    installToolkitTranslation();
    installFontSubstitutions();
    QApplication::setWindowIcon(appIcon());
}

bool installToolkitTranslation(const QString &folder)
{
    // The names of file types in the file dialog, among others, follow the default locale.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QString where
        = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ru"), where)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void installFontSubstitutions()
{
    for (const FontSubstitutes::Substitute &s : FontSubstitutes::table())
        QFont::insertSubstitution(s.family, s.standIn);
}
