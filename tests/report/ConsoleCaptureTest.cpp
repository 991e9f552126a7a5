/*
 * Checks that DiagPrintf text and DCMTK log lines land in one capture in the order they were
 * written, that a nested capture and another thread's capture keep their text to themselves, and
 * that both kinds of output reach standard error once no capture is alive.
 */
#include "report/ConsoleCapture.h"
#include "report/DiagPrintf.h"
#include "tests/support/StderrCapture.h"
#include "toolkit/ToolkitLog.h"

#include <gtest/gtest.h>

#include <dcmtk/dcmdata/dctypes.h>

#include <string>
#include <thread>

TEST(ConsoleCapture, TakesItsThreadsTextAndTheToolkitsLinesInTheirPlace)
{
    RouteToolkitLogThroughConsole();
    StderrCapture console;
    std::string captured;
    std::string inner;
    std::string other;
    {
        ConsoleCapture capture;
        DiagPrintf("a%d", 1);
        DCMDATA_ERROR("broken " << 2);
        {
            ConsoleCapture nested;
            DiagPrintf("inner");
            inner = nested.Take();
        }
        DiagPrintf("b\n");
        // Another thread's text is its own.
        std::thread([&other] {
            ConsoleCapture mine;
            DiagPrintf("other");
            DCMDATA_WARN("elsewhere");
            other = mine.Take();
        }).join();
        captured = capture.Take();
        // The Take above emptied the capture without ending it, so the next one returns only this
        // text.
        DiagPrintf("c");
        EXPECT_EQ(capture.Take(), "c");
    }
    // Without a capture both reach standard error unchanged.
    DiagPrintf("free ");
    DCMDATA_WARN("loose");
    EXPECT_EQ(captured, "a1E: broken 2\nb\n");
    EXPECT_EQ(inner, "inner");
    EXPECT_EQ(other, "otherW: elsewhere\n");
    EXPECT_EQ(console.text(), "free W: loose\n");
}
