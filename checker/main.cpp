/*
 * Starts erudan-check: toolMain() hands the arguments to Checker::run(), with Fontconfig supplying
 * the fonts.
 */
#include "checker/Checker.h"
#include "checker/InstalledFonts.h"
#include "checker/ToolMain.h"

int main(int argc, char *argv[])
{
    return toolMain(argc, argv, "erudan-check", [](const QStringList &arguments) {
        FontconfigFonts fonts;
        return Checker::run(arguments, fonts);
    });
}
