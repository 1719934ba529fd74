/*
 * Builds the shared state on the first call; later calls return the same object.
 */
#include "core/GlobalModul.h"

GlobalModul &globalModul()
{
    static GlobalModul state;
    return state;
}
