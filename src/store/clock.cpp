/*
 * Every reading comes from one optional shared value: the pinned time when set, else the system
 * clock.
 */
#include "store/clock.h"

#include <optional>

namespace {
std::optional<QDateTime> &pinned()
{
    static std::optional<QDateTime> value;
    return value;
}
} // namespace

namespace app_clock {

QDateTime now() { return pinned() ? *pinned() : QDateTime::currentDateTime(); }

void set_now(const QDateTime &fixed) { pinned() = fixed; }

void advance(qint64 msecs)
{
    // With nothing pinned, the call does nothing.
    if (pinned())
        *pinned() = pinned()->addMSecs(msecs);
}

void reset() { pinned().reset(); }

} // namespace app_clock
