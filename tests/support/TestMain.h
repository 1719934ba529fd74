#pragma once

#include "support/Scratch.h"

#include <QtTest>

// The main() of a test program: QTEST_MAIN or QTEST_GUILESS_MAIN, with the data, settings and
// runtime folders pointed at a scratch folder (Scratch::pointHomeAtScratch) before the
// application object exists.
#define ERUDAN_TEST_MAIN(TestObject)                                                               \
    QTEST_MAIN_WRAPPER(TestObject, Scratch::pointHomeAtScratch(); QTEST_MAIN_SETUP())
#define ERUDAN_TEST_GUILESS_MAIN(TestObject)                                                       \
    QTEST_MAIN_WRAPPER(TestObject, Scratch::pointHomeAtScratch();                                  \
                       QTEST_QAPP_SETUP(QCoreApplication))
