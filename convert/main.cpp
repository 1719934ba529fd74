/*
 * Passes the command line and Converter::run to toolMain and returns its result as the exit code.
 */
#include "checker/ToolMain.h"
#include "convert/Converter.h"

int main(int argc, char *argv[])
{
    return toolMain(argc, argv, "erudan-convert", Converter::run);
}
