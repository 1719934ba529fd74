#include "core/Version.h"

#include "core/VersionNumber.h"

namespace Version {

// The licence of every program of ours, in the words --version prints after the first line.
static const char Notice[]
    = "© 2026 разработчики Эрудана\n"
      "Лицензия GPL-3.0-or-later: GNU GPL версии 3 или (по вашему выбору) любой более поздней "
      "версии <https://www.gnu.org/licenses/gpl-3.0.html>.\n"
      "Это свободная программа: её можно изменять и распространять на этих условиях.\n"
      "Гарантий нет в той мере, в какой это допускает закон.\n";

QByteArray number()
{
    return QByteArrayLiteral(ERUDAN_VERSION_NUMBER);
}

QByteArray text(const char *program)
{
    QByteArray text(program);
    text.append(' ').append(number()).append('\n').append(Notice);
    return text;
}

} // namespace Version
