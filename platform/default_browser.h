// Opening a web address in the user's browser.
//
// The address is handed to the desktop's opener (the setting VELMORA_URL_OPENER, default
// "xdg-open") as one argument, never through a shell. Only http and https addresses are handed on:
// an address may come from outside, and another scheme ("file:", a custom handler) could start a
// local program.
#pragma once

#include <string>

namespace platform {

enum class BrowserOpenResult {
    Started,        // the opener runs; it is not waited for
    RefusedScheme,  // not an http or https address: nothing was started
    LaunchFailed,   // the opener could not be started
};

// Opens `url`. On LaunchFailed, `error` is the errno of the launch; otherwise it is 0.
BrowserOpenResult openInDefaultBrowser(const std::wstring& url, int& error);

// The opener's program: $VELMORA_URL_OPENER when set and not empty, else "xdg-open".
std::string urlOpenerProgram();

}  // namespace platform
