// What the end-to-end tests play as the desktop application: its answers to the module's
// requests, and the notification documents its engine delivers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tools/host/host_recorder.h"
#include "tools/host/host_services.h"
#include "tools/host/test_host.h"

namespace velmora::host {

// A notification document of the engine; `payload` is already escaped as the element's text.
inline std::wstring engineNotification(const std::wstring& id, const std::wstring& type,
                                       const std::wstring& subType, const std::wstring& timestamp,
                                       const std::wstring& origin, const std::wstring& payload) {
    return L"<notification><notification-id>" + id + L"</notification-id><type>" + type +
           L"</type><sub-type>" + subType + L"</sub-type><state>NEW</state><timestamp>" +
           timestamp + L"</timestamp><origin>" + origin + L"</origin><payload>" + payload +
           L"</payload></notification>";
}

// One installed-application notification, as the engine sends it.
inline std::wstring installedNotification(const std::wstring& id, const std::wstring& timestamp,
                                          const std::wstring& product = L"Tolvane Cobbet",
                                          const std::wstring& origin = L"SERVER") {
    return engineNotification(
        id, L"APPS_NOTIFICATIONS", L"APP_INSTALL_NOTIFICATIONS", timestamp, origin,
        L"&lt;product&gt;&lt;productName&gt;" + product +
            L"&lt;/productName&gt;&lt;iconInfo iconId=\"c\" iconPath=\"/icons/c.png\"/&gt;"
            L"&lt;willLaunch&gt;true&lt;/willLaunch&gt;&lt;/product&gt;");
}

// An add-on notification whose state element holds `state` (escaped XML).
inline std::wstring addOnNotification(const std::wstring& id, const std::wstring& timestamp,
                                      const std::wstring& state) {
    return engineNotification(
        id, L"ADDON_NOTIFICATIONS", L"ADDON_STATUS", timestamp, L"SERVER",
        L"&lt;add-on&gt;&lt;name&gt;Cobbet Brushes&lt;/name&gt;&lt;version&gt;2.1&lt;/version"
        L"&gt;&lt;iconInfo iconId=\"b\" iconPath=\"/icons/b.png\"/&gt;&lt;addOnURL&gt;"
        L"https://addons.tolvane.com/brushes&lt;/addOnURL&gt;&lt;state&gt;" +
            state + L"&lt;/state&gt;&lt;/add-on&gt;");
}

// A live-type font activation, as the engine sends it.
inline std::wstring fontActivatedNotification(const std::wstring& id,
                                              const std::wstring& timestamp) {
    return engineNotification(
        id, L"FONTS_NOTIFICATIONS", L"LIVE_TYPE", timestamp, L"SERVER",
        L"&lt;fontsInfo&gt;&lt;font&gt;&lt;id&gt;m1&lt;/id&gt;&lt;status&gt;activated&lt;/status"
        L"&gt;&lt;properties&gt;&lt;familyName&gt;Ming&lt;/familyName&gt;&lt;fullName&gt;Ming "
        L"Bold&lt;/fullName&gt;&lt;/properties&gt;&lt;/font&gt;&lt;/fontsInfo&gt;");
}

// An available update of an installed application, known by its update context.
inline std::wstring updateNotification(const std::wstring& id, const std::wstring& timestamp,
                                       const std::wstring& product, const std::wstring& context) {
    return L"<notification><notification-id>" + id +
           L"</notification-id><type>APPS_NOTIFICATIONS</type>"
           L"<sub-type>UPDATES_AVAILABLE_NOTIFICATIONS</sub-type><state>NEW</state><timestamp>" +
           timestamp + L"</timestamp><payload>&lt;product&gt;&lt;productName&gt;" + product +
           L"&lt;/productName&gt;&lt;updateContext&gt;" + context +
           L"&lt;/updateContext&gt;&lt;/product&gt;</payload></notification>";
}

// The applications panel's count of the updates it has found.
inline std::wstring updatesCount(int count) {
    return L"<propertyChange><propertyID>UpdatesRequestDone</propertyID><data>"
           L"<updatesAvailableRequest count=\"" +
           std::to_wstring(count) + L"\"/></data></propertyChange>";
}

// A data batch of the given notification documents.
inline std::wstring batch(const std::vector<std::wstring>& notifications) {
    std::wstring text = L"<notifications>";
    for (const std::wstring& notification : notifications) {
        text += notification;
    }
    return text + L"</notifications>";
}

// The answers of the desktop application to what the module asks in a session.
inline void answerAsTheApplication(HostRecorder& host) {
    host.respond(L"Z3Container_BL", L"GetApplicationVersion",
                 L"<application><version>2027.1</version></application>");
    host.respondWith(L"LocManager_CoreExt", L"LocalizeData", [](const SentMessage& request) {
        return std::optional<std::wstring>(localizeWithDefaultWording(request.payload));
    });
    host.respond(L"Z3Prefs_CoreExt", L"GetValue", L"1");
    host.respond(L"Z3Container_BL", L"UpdateDock", L"true");
    host.respond(L"TrayNotificationManager_CoreExt", L"ShowTrayNotification", L"Success");
}

// Starts the module with `arguments` and signs the user in.
inline void startAndSignIn(TestHost& host, const wchar_t* arguments) {
    ASSERT_EQ(host.initialize(arguments), 1);
    ASSERT_EQ(host.send(L"SignInComplete", L"<signin/>").text, L"Success");
}

// Ends a test's session with finalize; every reply the host handed over was released once.
inline void endSession(TestHost& host) {
    host.finalize(L"test end");
    EXPECT_EQ(host.unreleasedReplies(), 0u);
    EXPECT_EQ(host.badReleases(), 0u);
}

// True when the module's file is mapped into this process.
inline bool moduleIsLoaded() {
    const std::string name = std::filesystem::path(VELMORA_MODULE_PATH).filename().string();
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.ends_with("/" + name)) {
            return true;
        }
    }
    return false;
}

}  // namespace velmora::host
