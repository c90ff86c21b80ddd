/*
 * Lets only web addresses through, then passes the address as UTF-8 to a detached opener and turns
 * the launch's errno into a result.
 */
#include "platform/default_browser.h"

#include <cstdlib>

#include "platform/process_launcher.h"
#include "platform/url_scheme.h"
#include "platform/utf8_codec.h"

namespace platform {

std::string urlOpenerProgram() {
    const char* configured = std::getenv("VELMORA_URL_OPENER");
    return configured != nullptr && *configured != '\0' ? configured : "xdg-open";
}

BrowserOpenResult openInDefaultBrowser(const std::wstring& url, int& error) {
    // Cleared first, so a refused address reports 0 rather than the caller's old value.
    error = 0;
    if (!isWebAddress(url)) {
        return BrowserOpenResult::RefusedScheme;
    }
    error = launchDetached(urlOpenerProgram(), {wideToUtf8(url)});
    return error == 0 ? BrowserOpenResult::Started : BrowserOpenResult::LaunchFailed;
}

}  // namespace platform
