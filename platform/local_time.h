// The clock and the local calendar, as the library's log files name their lines and archives.
#pragma once

#include <cstdint>

namespace platform {

struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    int hour = 0;   // 0 to 23
    int minute = 0;
    int second = 0;
};

// Milliseconds since 1970 by the system clock.
std::int64_t currentTimeMilliseconds();

// The local date and time (time zone of the process) of `secondsSince1970`.
LocalDateTime localDateTime(std::int64_t secondsSince1970);

// The kernel's numeric id of the calling thread.
std::uint64_t currentThreadId();

}  // namespace platform
