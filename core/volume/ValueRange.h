#pragma once

// Smallest and largest value seen so far; starts at the largest finite float and its negation.
struct ValueRange {
    float lowest = 3.4028235e38f;
    float highest = -3.4028235e38f;

    void Widen(float value)
    {
        if (value < lowest)
            lowest = value;
        if (value > highest)
            highest = value;
    }
};
