#pragma once

// A value that glides toward its target by 0.0001 per processed sample.
struct SmoothedValue
{
    static constexpr float STEP = 0.0001f;

    float target = 0.0f;
    float value = 0.0f;

    // One step; true while the value has still not arrived, which is when dependent coefficients are rebuilt.
    inline bool step() noexcept
    {
        if (value < target)
        {
            value += STEP;
            if (value >= target)
                value = target;
        }
        else if (value > target)
        {
            value -= STEP;
            if (value <= target)
                value = target;
        }
        return value != target;
    }
};
