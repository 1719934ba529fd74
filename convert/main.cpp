#include "convert/Converter.h"
#include "platform/ToolMain.h"

int main(int argc, char *argv[])
{
    return ToolMain::run(
        argc, argv, "erudan-convert", [](const QStringList &arguments, const QList<QByteArray> &) {
            return Converter::run(arguments);
        });
}
