#pragma once

#include "checker/Finding.h"
#include "checker/InstalledFonts.h"
#include "runner/EditableTest.h"

#include <QHash>
#include <QMap>
#include <QTemporaryDir>

// The checker's checks on the test being edited: the test is written as the writer would
// write it into a private folder, with its pictures beside it, and erudan-check's own test
// check reads it there. Nothing is written where the test itself lives.
class LiveCheck
{
public:
    LiveCheck();

    // pictures: file name in the test -> the file it is read from. A test the writer refuses
    // gives one error naming why, at the question concerned.
    FileReport check(const EditableTest &test, const QMap<QString, QString> &pictures);

private:
    // fc-match is asked once per family, not at every keystroke.
    class CachedFonts final : public InstalledFonts
    {
    public:
        bool known() override { return m_fonts.known(); }
        bool has(const QString &family) override { return m_fonts.has(family); }
        QString fallbackFor(const QString &family) override;

    private:
        FontconfigFonts m_fonts;
        QHash<QString, QString> m_fallbacks;
    };

    CachedFonts m_fonts;
    QTemporaryDir m_dir;
    QHash<QString, QString> m_copied; // picture name -> the file copied in
};
