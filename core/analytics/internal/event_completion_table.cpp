/*
 * Builds the table that ties event codes to a sub-code rule and a list of extra parameters. The
 * table and the shared lists are function-local statics, built at first use and handed out by
 * const reference. Each row holds its own copy of its list.
 */
#include "core/analytics/internal/event_completion_table.h"

namespace velmora::detail {
namespace {

constexpr bool kNullSubCodeRow = true;
constexpr bool kCallersSubCode = false;

// The order here is the order in which the parameters are appended to the event.
const std::vector<CompletionParam>& homeProduct() {
    static const std::vector<CompletionParam> params = {
        {L"Product_ID", CompletionValue::Text, L"Home"},
        {L"Product_Version", CompletionValue::AppVersion, nullptr},
        {L"Product_Language", CompletionValue::Language, nullptr},
    };
    return params;
}

const std::vector<CompletionParam>& updatesProduct() {
    static const std::vector<CompletionParam> params = {
        {L"Product_ID", CompletionValue::Text, L"UC"},
    };
    return params;
}

}  // namespace

const std::vector<EventCompletion>& eventCompletionTable() {
    // A code belongs in one row only, since the lookup stops at the first match. A row with the
    // caller's sub-code and no parameters, such as the one for TQDX_LEARN_TUT, leaves the event as
    // it was.
    static const std::vector<EventCompletion> table = {
        {{L"TQDX_HOME_FEED_READ"}, kNullSubCodeRow, homeProduct()},
        {{L"TQDX_LEARN_TUT"}, kCallersSubCode, {}},
        {{L"TQDX_HOME_QS_DL_APP", L"TQDX_HOME_QS_DL_APP_SKIP", L"TQDX_HOME_QS_ADD_FILE",
          L"TQDX_HOME_QS_ADD_FILE_SKIP", L"TQDX_HOME_QS_ADD_FONT", L"TQDX_HOME_QS_ADD_FONT_SKIP",
          L"TQDX_HOME_QS_LINK_PX", L"TQDX_HOME_QS_LINK_PX_SKIP"},
         kCallersSubCode,
         homeProduct()},
        {{L"TQDX_UC_ACCEPT_REQUEST", L"TQDX_UC_REJECT_REQUEST", L"TQDX_UC_ACCEPT_ALL"},
         kNullSubCodeRow,
         updatesProduct()},
        {{L"TQDX_UC_UPDATE_ALL"},
         kNullSubCodeRow,
         {{L"TQDX_newsFeed_type", CompletionValue::Text, L"ProductUpdated"},
          {L"Product_ID", CompletionValue::Text, L"UC"}}},
        {{L"TQDX_UC_ERRORS", L"TQDX_UC_VISITS", L"TQDX_UC_ACTION_TYPE"},
         kCallersSubCode,
         updatesProduct()},
        {{L"TQDX_ALL_PANELS_OS_NOTIFICATION"}, kCallersSubCode, {}},
    };
    return table;
}

}  // namespace velmora::detail
