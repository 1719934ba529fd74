#pragma once

#include <QSet>
#include <QString>

// Which font families the desktop has, for the check of the fonts a test asks for. Tests give
// the checker a table of their own.
class InstalledFonts
{
public:
    virtual ~InstalledFonts() = default;
    // False when the machine cannot be asked; the font check is then left out.
    virtual bool known() = 0;
    virtual bool has(const QString &family) = 0;
    // The family that is drawn in place of a missing one.
    virtual QString fallbackFor(const QString &family) = 0;
};

// Asks fontconfig, which is what Qt matches fonts with on Linux, through its command-line tools
// (fc-list once per run, fc-match for each missing family). Where they are not installed (as
// on Windows) nothing is known.
class FontconfigFonts final : public InstalledFonts
{
public:
    bool known() override;
    bool has(const QString &family) override;
    QString fallbackFor(const QString &family) override;

private:
    void listOnce();

    bool m_listed = false;
    bool m_known = false;
    QSet<QString> m_families; // in lower case: fontconfig compares families without case
};
