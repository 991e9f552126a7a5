#include "view/ClipOrder.h"

std::optional<int32_t> ClipOrderTarget(ClipBound changed, int32_t minimum, int32_t maximum)
{
    if (minimum < maximum)
        return std::nullopt;
    // Unsigned arithmetic wraps where signed arithmetic would overflow at the int32 ends.
    if (changed == ClipBound::Minimum)
        return static_cast<int32_t>(static_cast<uint32_t>(maximum) - 1u);
    return static_cast<int32_t>(static_cast<uint32_t>(minimum) + 1u);
}
