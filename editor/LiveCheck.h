#pragma once

#include "core/Finding.h"
#include "platform/InstalledFonts.h"
#include "runner/EditableTest.h"

#include <QHash>
#include <QMap>

// The checker's checks on the test being edited: the test is put into the bytes the writer
// would write, and erudan-check's own test check reads them in memory, the pictures from where
// the editor has them. Nothing is written anywhere.
class LiveCheck
{
public:
    LiveCheck();

    // pictures: file name in the test -> the file it is read from; a picture not among them is
    // missing. A test the writer refuses gives one finding naming why, at the field concerned.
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
};
