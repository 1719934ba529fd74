#include "checker/Checker.h"
#include "platform/InstalledFonts.h"
#include "platform/ToolMain.h"

int main(int argc, char *argv[])
{
    return ToolMain::run(argc, argv, "erudan-check",
        [](const QStringList &arguments, const QList<QByteArray> &bytes) {
            FontconfigFonts fonts;
            return Checker::run(arguments, fonts, bytes);
        });
}
