// Widget tests run in one QApplication, offscreen on a screen that holds the main dialog
// unless told otherwise, with the program's own start-up settings (no high-DPI scaling,
// printf numbers in the C form). Death tests
// start their child afresh: a forked child would inherit Qt's painting thread pool without
// its threads, and hang at its first large fill.
#include "CQuarnelApp.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QUARNEL_OFFSCREEN);
    testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto application = CQuarnelApp::CreateApplication(argc, argv);
    return RUN_ALL_TESTS();
}
