// How the analytics context completes an event by its code: the sub-code it forces and the
// parameters it appends after the operating-system ones.
#pragma once

#include <string>
#include <vector>

namespace velmora::detail {

// Where an appended parameter's value comes from.
enum class CompletionValue {
    Text,        // the row's own text
    AppVersion,  // the application version the container reported
    Language,    // the user locale
};

struct CompletionParam {
    const wchar_t* key;
    CompletionValue source;
    const wchar_t* text;  // only for CompletionValue::Text
};

struct EventCompletion {
    std::vector<std::wstring> codes;
    // When true the caller's sub-code is replaced by kNullSubCode.
    bool forcesNullSubCode;
    std::vector<CompletionParam> params;
};

inline constexpr const wchar_t* kNullSubCode = L"NULL_SUB_CODE";

// The rows in order. The first row naming an event's code, compared exactly, applies; an event
// whose code no row names keeps its sub-code and gets nothing more.
const std::vector<EventCompletion>& eventCompletionTable();

}  // namespace velmora::detail
