#pragma once

#include "convert/Converter.h"
#include "core/Finding.h"
#include "support/Fixtures.h"

#include <QByteArray>
#include <QStringList>

// What the tests of erudan-convert share: a picture to convert and the codes it reported.
namespace ConvertFixtures {

// A PNG of a few pixels.
inline QByteArray tinyPng()
{
    return Fixtures::readAll(QStringLiteral(ERUDAN_SOURCE_DIR "/tests/data/hostile/tiny.png"));
}

// The codes of every warning and error reported, in their order.
inline QStringList codesOf(const Converter::Result &r)
{
    QStringList codes;
    for (const FileReport &file : r.reports) {
        for (const Finding &f : file.findings) {
            if (f.severity != Finding::Severity::Note)
                codes << f.code;
        }
    }
    return codes;
}

} // namespace ConvertFixtures
