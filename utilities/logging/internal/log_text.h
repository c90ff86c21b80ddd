// The texts a log file target writes: what a line's message becomes, the time and date pictures
// and the names of archived files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/local_time.h"

namespace kelvo::detail {

// Whether the message carries something shaped like an encoded web token: "eyJ", and at or after
// its first occurrence ".eyJ".
[[nodiscard]] bool containsAccessToken(std::wstring_view message);

// The message with the content of every element named by one of `keywords` replaced by "****".
// Tags match in any letter case and may carry attributes; an empty element is left alone, and an
// element whose closing tag is missing (a cut message) is masked to the end.
std::wstring maskCredentials(std::wstring message, const std::vector<std::wstring>& keywords);

// "yyyy-M-d", as in "2019-7-3".
std::wstring datePicture(const platform::LocalDateTime& when);

// The calendar day before `when` (the time of day is kept).
platform::LocalDateTime dayBefore(const platform::LocalDateTime& when);

// The classic locale's "%x %X" and the milliseconds: "07/03/19 14:05:09:042".
std::wstring lineTimePicture(const platform::LocalDateTime& when, int milliseconds);

// The log file's path without its extension, a blank, the date, a blank, "hh-mm-ss" and the
// extension: "/l/RQF.log" at 14:05:09 on 3 July 2019 gives "/l/RQF 2019-7-3 14-05-09.log".
std::wstring archiveName(const std::wstring& logPath, const platform::LocalDateTime& when);

// The name without its extension: "RQF.log" gives "RQF".
std::wstring fileStem(const std::wstring& fileName);

}  // namespace kelvo::detail
