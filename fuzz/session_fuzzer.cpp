// Drives whole sessions against the module started in this process. The input is a script of
// steps, each an opcode byte and a few parameter bytes: sign-ins, notification batches, signals,
// the applications panel's counts, tray clicks, feature flags, the host's preference answers,
// panel tabs and stops. Notification documents are put together from realistic templates whose
// fields the input picks (a known value, an omitted element, or a short text of its own), so most
// of them pass the XML and field checks and reach the kinds, the stores and the tray grouping.
//
// The host answers at once and never calls back into the module. After every step the script
// waits, with a limit, until a running worker sleeps on its wake-up event with nothing pending,
// so what a run does never depends on timing. Every input ends with a stop and with the reset of
// what a stop keeps (feature flags, allow-list, addresses), so inputs are independent.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "core/boundary/applet_message.h"
#include "core/boundary/message_reply.h"
#include "core/context/global_context.h"
#include "core/messaging/home_app_bl_message_processor.h"
#include "notifications/model/notification_text.h"
#include "platform/utf8_codec.h"
#include "platform/wide_format.h"
#include "tools/host/in_process_module.h"
#include "utilities/xml/xml_parser.h"

namespace {

using velmora::GlobalContext;
using velmora::HomeAppBLMessageProcessor;
using velmora::MessageReply;

constexpr std::size_t kMaxSteps = 48;
constexpr std::size_t kMaxSignIns = 6;
constexpr std::size_t kMaxTextLength = 24;
// Far beyond what a worker needs for one batch of this script; reached only by a hang.
constexpr std::chrono::milliseconds kWorkerLimit{10000};

// ---- The host ----------------------------------------------------------------------------------

// What the host answers to "GetValue": a tray or quick-start setting, and the ignored updates.
// Written on the fuzzer's thread only while no worker runs a cycle; read by both.
std::atomic<const wchar_t*> g_settingAnswer{L"1"};
std::atomic<const wchar_t*> g_ignoredUpdates{L""};
constexpr const wchar_t* kSettingAnswers[] = {L"1", L"0", L"", L"true"};
constexpr const wchar_t* kIgnoredUpdates[] = {L"", L"DRN-27", L"FRN,DRN-27", L",,"};

// The translations of a "LocalizeData" request: each key's English wording after its "=".
std::wstring englishTexts(const wchar_t* request) {
    kelvo::XMLParser document;
    kelvo::XMLParser reply;
    kelvo::IXMLDOMElementPtr root;
    std::int32_t count = 0;
    if (!document.initWithXMLString(request) || !reply.initWithXMLString(L"<localizedData/>") ||
        !reply.getRootNode(root)) {
        return {};
    }
    const auto keys = document.getNodeListForXQuery(L"/localize/localizeData/data", &count);
    for (std::int32_t i = 0; i < count; ++i) {
        std::wstring key;
        static_cast<void>(
            document.getXMLStringOfNode(document.getNodeAtIndexFromNodeList(keys, i), key));
        kelvo::XMLParser item;
        if (!item.initWithXMLString(key) || !item.stringValueForXQuery(L"/data", key)) {
            continue;
        }
        const std::size_t equals = key.find(L'=');
        kelvo::IXMLDOMElementPtr data;
        static_cast<void>(reply.addTextChildToNodeAndGet(
            L"data", equals == std::wstring::npos ? key : key.substr(equals + 1), root, data));
        static_cast<void>(reply.addAttributeToNode(data, L"toLocalize", key));
    }
    std::wstring xml;
    static_cast<void>(reply.getXMLString(xml));
    return xml;
}

// Answers at once; a text it builds lives until the same thread's next call, after the module
// copied it.
const wchar_t* answer(const RawMessage* message, ReleaseFn* releaseSlot) {
    *releaseSlot = nullptr;
    thread_local std::wstring built;
    const std::wstring_view name = message->name != nullptr ? message->name : L"";
    if (name == L"LocalizeData") {
        built = englishTexts(message->payload != nullptr ? message->payload : L"");
        return built.c_str();
    }
    if (name == L"GetValue") {
        if (message->payload != nullptr && std::wcsstr(message->payload, L"IgnoredUpdates")) {
            return g_ignoredUpdates.load();
        }
        return g_settingAnswer.load();
    }
    if (name == L"GetLocalConfigXmlPath") {
        return L"<z3prefs><output></output></z3prefs>";
    }
    if (name == L"GetProxyCredentials") {
        return L"<proxy-preferences/>";
    }
    if (name == L"ShowTrayNotification") {
        return L"Success";
    }
    return L"1";
}

// Prints every line, for reading what a reproducer does (SESSION_FUZZER_LOG=1).
void printLine(int level, const wchar_t* module, const wchar_t*, const wchar_t*, const wchar_t*,
               const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const std::wstring line = platform::formatWide(format, args);
    va_end(args);
    std::fprintf(stderr, "[%d %s] %s\n", level, platform::wideToUtf8(module).c_str(),
                 platform::wideToUtf8(line).c_str());
}

const HostInterface* fuzzHost() {
    static const HostInterface host = [] {
        HostInterface table{};
        table.send = &answer;
        if (std::getenv("SESSION_FUZZER_LOG") != nullptr) {
            table.log = &printLine;
        }
        return table;
    }();
    return &host;
}

// ---- Reading the script ------------------------------------------------------------------------

// A field of a template: a known value, or nullopt for an element left out.
using Field = std::optional<std::wstring>;

class Script {
  public:
    Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool done() const { return offset_ >= size_; }

    // The next byte; 0 once the input is used up, so a short input reads as the first choices.
    std::uint8_t byte() { return done() ? 0 : data_[offset_++]; }

    // A text of the input's own: a length byte, then up to that many bytes as UTF-8.
    std::wstring text() {
        const std::size_t length =
            std::min<std::size_t>(byte() % (kMaxTextLength + 1), size_ - std::min(offset_, size_));
        const std::string_view bytes(reinterpret_cast<const char*>(data_) + offset_, length);
        offset_ += length;
        return platform::utf8ToWide(bytes);
    }

    // One of `choices` (null: the element is left out), or a text of the input's own. The first
    // choice is the realistic one and takes the lower half of the byte's range, so a random byte
    // keeps most documents valid; the upper half picks among all choices and the own text.
    Field pick(std::initializer_list<const wchar_t*> choices) {
        const std::uint8_t value = byte();
        const std::size_t index = value < 128 ? 0 : (value - 128) % (choices.size() + 1);
        if (index == choices.size()) {
            return text();
        }
        const wchar_t* choice = choices.begin()[index];
        return choice != nullptr ? Field(choice) : std::nullopt;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

// ---- Document templates ------------------------------------------------------------------------

std::wstring escaped(std::wstring text) {
    static_cast<void>(velmora::xmlEscape(text));
    return text;
}

void element(std::wstring& out, const wchar_t* name, const Field& value) {
    if (value) {
        out += L"<";
        out += name;
        out += L">" + escaped(*value) + L"</";
        out += name;
        out += L">";
    }
}

void attribute(std::wstring& out, const wchar_t* name, const Field& value) {
    if (value) {
        out += L" ";
        out += name;
        out += L"=\"" + escaped(*value) + L"\"";
    }
}

std::wstring jsonString(const std::wstring& text) {
    std::wstring out = L"\"";
    for (const wchar_t c : text) {
        if (c == L'"' || c == L'\\') {
            out += L'\\';
            out += c;
        } else if (c < 0x20) {
            out +=
                L"\\u00" + std::wstring{L"0123456789abcdef"[c >> 4], L"0123456789abcdef"[c & 15]};
        } else {
            out += c;
        }
    }
    return out + L"\"";
}

// Appends a member to the JSON object that `out` has opened; `json` is the member's value.
void jsonMember(std::wstring& out, const wchar_t* name, const std::wstring& json) {
    out += (out.back() == L'{' ? L"" : L",") + jsonString(name) + L":" + json;
}

void member(std::wstring& out, const wchar_t* name, const Field& value) {
    if (value) {
        jsonMember(out, name, jsonString(*value));
    }
}

// The ids the script files, signals and clicks; few enough that they meet.
Field notificationId(Script& in) {
    return in.pick({L"n-0", L"n-1", L"n-2", L"n-3", L"n-4", nullptr});
}
Field updateContext(Script& in) {
    return in.pick({L"DRN-27", L"FRN", L"CBT", L"", nullptr});
}
Field productUrl(Script& in) {
    return in.pick({L"https://www.tolvane.com/ferrin", L"http://help.tolvane.com/", L"",
                    L"file:///etc/passwd", L"javascript:alert(1)", nullptr});
}

std::wstring productPayload(Script& in) {
    // Two bytes say which optional children the product leaves out.
    const std::uint8_t present = static_cast<std::uint8_t>(~in.byte());
    const std::uint8_t more = static_cast<std::uint8_t>(~in.byte());
    std::wstring out = L"<product>";
    element(out, L"productName",
            in.pick({L"Tolvane Cobbet", L"Tolvane Ferrin & Friends", L"", nullptr}));
    if (present & 1)
        element(out, L"version", in.pick({L"27.0", L"26.1.3", L""}));
    if (present & 2)
        element(out, L"productLanguage", in.pick({L"en_US", L"fr_FR", L"ja_JP"}));
    if (present & 4) {
        out += L"<iconInfo";
        attribute(out, L"iconId", in.pick({L"cobbet", L"", nullptr}));
        attribute(out, L"iconPath", in.pick({L"/opt/Tolvane/icons/cobbet.png", L"", nullptr}));
        out += L"/>";
    }
    if (present & 8)
        element(out, L"updateContext", updateContext(in));
    if (present & 16)
        element(out, L"ProdInfoURL", productUrl(in));
    if (present & 32)
        element(out, L"ProdTutorialURL", productUrl(in));
    if (present & 64)
        element(out, L"willLaunch", in.pick({L"true", L"false", L"TRUE"}));
    if (present & 128)
        element(out, L"launchPath", in.pick({L"/opt/Tolvane/Cobbet/cobbet", L""}));
    if (more & 1)
        element(out, L"trialDaysRemaining", in.pick({L"7", L"0", L"-1", L"30"}));
    if (more & 2)
        element(out, L"updateVersion", in.pick({L"27.1", L""}));
    if (more & 4)
        element(out, L"isSelfUpdate", in.pick({L"true", L"false"}));
    if (more & 8)
        element(out, L"isAutoUpdate", in.pick({L"true", L"false"}));
    if (more & 16)
        element(out, L"updateType",
                in.pick({L"AppUpdate", L"WhatsNew", L"BugFixes", L"appupdate"}));
    if (more & 32)
        element(out, L"mode", in.pick({L"install", L"update", L"progress", L"error", L"uptodate"}));
    if (more & 64)
        element(out, L"rebootRequired", in.pick({L"true", L"false", L"maybe"}));
    if (more & 128) {
        out += L"<updatesInfo><infoList>";
        for (int i = in.byte() % 3; i >= 0; --i) {
            element(out, L"info", in.pick({L"Faster start", L"Fixes a crash", L""}));
        }
        out += L"</infoList></updatesInfo>";
    }
    return out + L"</product>";
}

std::wstring addOnPayload(Script& in) {
    std::wstring out = L"<add-on>";
    element(out, L"name", in.pick({L"Quill Brushes", L"", nullptr}));
    element(out, L"version", in.pick({L"1.2", nullptr}));
    out += L"<iconInfo";
    attribute(out, L"iconId", in.pick({L"quill", nullptr}));
    attribute(out, L"iconPath", in.pick({L"/opt/Tolvane/icons/quill.png", L"", nullptr}));
    out += L"/>";
    element(out, L"addOnURL", productUrl(in));
    out += L"<state>";
    element(out, L"status",
            in.pick({L"installed", L"updated", L"removed", L"error", L"", nullptr}));
    out += L"<errorInfo>";
    element(
        out, L"errorType",
        in.pick({L"InstallFailed", L"AppRequired", L"AppConflicting", L"RemoveFailed",
                 L"RemoveFailedAppConflicting", L"Retry1", L"Retry2", L"Retry3", L"", nullptr}));
    element(out, L"conflictingAppName", in.pick({L"Tolvane Cobbet", L"", nullptr}));
    element(out, L"errorURL", productUrl(in));
    element(out, L"errorCode", in.pick({L"42", L"", nullptr}));
    return out + L"</errorInfo></state></add-on>";
}

std::wstring fontsPayload(Script& in) {
    std::wstring out = L"<fontsInfo>";
    for (int font = in.byte() % 4; font > 0; --font) {
        out += L"<font>";
        element(out, L"id", in.pick({L"f-1", L"f-2", L"", nullptr}));
        element(out, L"status",
                in.pick({L"activated", L"deactivated", L"conflict", L"other", nullptr}));
        out += L"<properties>";
        element(out, L"familyName", in.pick({L"Arvo", L"", nullptr}));
        element(out, L"fullName", in.pick({L"Arvo Bold", L"", nullptr}));
        element(out, L"variationName", in.pick({L"Bold", nullptr}));
        element(out, L"sortOrder", in.pick({L"1", nullptr}));
        element(out, L"familyURL", productUrl(in));
        if ((in.byte() & 1) == 0) {
            out += L"<i18n><locales><locale>";
            element(out, L"ianaTag", in.pick({L"en", L"en_US", L"zh-Hant", L"", nullptr}));
            element(out, L"fullName", in.pick({L"Arvo Gras", L"", nullptr}));
            element(out, L"familyName", in.pick({L"Arvo", L"", nullptr}));
            out += L"</locale></locales></i18n>";
        }
        out += L"</properties></font>";
    }
    return out + L"</fontsInfo>";
}

std::wstring customPayload(Script& in) {
    const std::uint8_t shape = in.byte();
    if ((shape & 0x18) == 0x18) {
        return in.text();  // not always JSON
    }
    std::wstring timeline = L"{";
    member(timeline, L"avatar", in.pick({L"https://a.tolvane.com/a.png", nullptr}));
    member(timeline, L"content", in.pick({L"<b>Shared</b> with you", L"", nullptr}));
    member(timeline, L"title", in.pick({L"Invitation", nullptr}));
    member(timeline, L"viewtype", in.pick({L"simpletimeline1", L"commenttimeline", nullptr}));
    member(timeline, L"SSO", in.pick({L"true", L"false", nullptr}));
    std::wstring click = L"{";
    member(click, L"clickAction", in.pick({L"openURL", L"panelSwitch", L"none", L"", nullptr}));
    member(
        click, L"panelName",
        in.pick({L"Apps", L"Files", L"Fonts", L"Pallix", L"Sorvan", L"Tressel", L"apps", nullptr}));
    member(click, L"webURL", productUrl(in));
    member(click, L"SSO", in.pick({L"true", L"false", nullptr}));
    member(click, L"appSapCode", in.pick({L"CBT", nullptr}));
    std::wstring tray = L"{";
    member(tray, L"title", in.pick({L"Tolvane", L"", nullptr}));
    member(tray, L"message", in.pick({L"Someone shared a file", L"", nullptr}));
    member(tray, L"showWhenMachineActive", in.pick({L"true", L"false", nullptr}));
    if (shape & 4)
        jsonMember(tray, L"onOSTrayClick", click + L"}");
    std::wstring out = L"{";
    if (shape & 1)
        jsonMember(out, L"timeline", timeline + L"}");
    if (shape & 2)
        jsonMember(out, L"ostray", tray + L"}");
    member(out, L"tracking-system-payload", in.pick({L"trk-1", nullptr}));
    return out + L"}";
}

struct Kind {
    const wchar_t* type;
    const wchar_t* subType;
    std::wstring (*payload)(Script&);
};

constexpr Kind kKinds[] = {
    {L"APPS_NOTIFICATIONS", L"APP_INSTALL_NOTIFICATIONS", productPayload},
    {L"APPS_NOTIFICATIONS", L"APP_START_TRIAL_NOTIFICATIONS", productPayload},
    {L"APPS_NOTIFICATIONS", L"UPDATE_INSTALL_NOTIFICATIONS", productPayload},
    {L"APPS_NOTIFICATIONS", L"UPDATES_AVAILABLE_NOTIFICATIONS", productPayload},
    {L"APPS_NOTIFICATIONS", L"NEWAPP_AVAILABLE_NOTIFICATIONS", productPayload},
    {L"FONTS_NOTIFICATIONS", L"LIVE_TYPE", fontsPayload},
    {L"ADDON_NOTIFICATIONS", L"ADDON_STATUS", addOnPayload},
    {L"com.tolvane.tqdx.generic.v1", L"SHARED", customPayload},
    {L"FILES_NOTIFICATIONS", L"SHARED", productPayload},
    {L"APPS_NOTIFICATIONS", L"NO_SUCH_KIND", productPayload},
};
constexpr std::size_t kKindCount = sizeof(kKinds) / sizeof(kKinds[0]);

std::wstring notification(Script& in) {
    const Kind& kind = kKinds[in.byte() % kKindCount];
    std::wstring out = L"<notification>";
    element(out, L"notification-id", notificationId(in));
    element(out, L"type", in.pick({kind.type, nullptr}));
    element(out, L"sub-type", in.pick({kind.subType, nullptr}));
    element(out, L"state",
            in.pick({L"NEW", L"INPROGRESS", L"READ", L"COMPLETE", L"EXPIRED", L"", nullptr}));
    element(out, L"timestamp",
            in.pick({L"1798675100000", L"1798675200000", L"1798675300000", L"999", L"1000", L"",
                     nullptr}));
    element(out, L"origin", in.pick({L"SERVER", L"LOCAL", nullptr}));
    element(out, L"isPinned", in.pick({nullptr, L"true", L"false"}));
    element(out, L"source-context", in.pick({nullptr, L"ctx-1"}));
    if ((in.byte() & 1) == 0) {
        element(out, L"metaData",
                L"<metadata><entry key-name=\"tracking-system-payload\" "
                L"key-value=\"trk\"/></metadata>");
    }
    if (in.byte() != 0xff) {
        element(out, L"payload", kind.payload(in));
    }
    return out + L"</notification>";
}

std::wstring batch(Script& in) {
    std::wstring out = L"<notifications>";
    for (int count = 1 + in.byte() % 4; count > 0; --count) {
        out += notification(in);
    }
    return out + L"</notifications>";
}

std::wstring signal(Script& in) {
    std::wstring out = L"<notifications-signal>";
    for (int count = 1 + in.byte() % 3; count > 0; --count) {
        const Kind& kind = kKinds[in.byte() % kKindCount];
        out += L"<notification-signal";
        attribute(out, L"type", in.pick({kind.type, nullptr}));
        attribute(out, L"sub-type", in.pick({kind.subType, nullptr}));
        out += L">";
        for (int ids = 1 + in.byte() % 2; ids > 0; --ids) {
            element(out, L"notification-id", in.pick({L"n-0", L"n-1", L"n-2", L"DRN-27", L""}));
        }
        out += L"</notification-signal>";
    }
    return out + L"</notifications-signal>";
}

std::wstring countChange(Script& in) {
    std::wstring out = L"<propertyChange>";
    element(out, L"propertyID",
            in.pick({L"UpdatesRequestDone", L"NewAppsRequestDone", L"productsAppListChanged",
                     nullptr}));
    out += L"<data><updatesAvailableRequest";
    attribute(out, L"count",
              in.pick({L"0", L"1", L"2", L"3", L" +2", L"-1", L"x", L"2147483647", nullptr}));
    return out + L"/></data></propertyChange>";
}

std::wstring trayClick(Script& in) {
    std::wstring out = L"<data><actionMessage>";
    element(out, L"id",
            in.pick({L"n-0", L"n-1", L"n-2", L"n-3", L"DRN-27", L"FRN", L"CBT", nullptr}));
    element(out, L"itemIndex", in.pick({nullptr, L"0", L"1"}));
    out += L"</actionMessage>";
    element(out, L"context",
            in.pick({L"", L"RestrictPopup", L"restrictpopup", L"DRN-27", nullptr}));
    return out + L"</data>";
}

std::wstring featureFlags(Script& in) {
    std::wstring out = L"<user-context><feature-response>";
    for (int count = 1 + in.byte() % 3; count > 0; --count) {
        const Field name =
            in.pick({L"collaboration.whitelisted.urls", L"kxt.assets.server", L"qd.server.url",
                     L"sorvan.corlith", L"cobbetEnabled", L"qdePrivate", L"velmoraBadging",
                     L"notificationContrast", L"keepNotificationStateForQDBadging",
                     L"pinnedNotificationsFeature", L"activeNotifications"});
        out += L"<feature-entry";
        attribute(out, L"id", L"com.tolvane.kelvo.tqd.v1." + name.value_or(L""));
        attribute(out, L"state",
                  in.pick({L"ENABLED", L"false", L"False", L"enabled", L"", nullptr}));
        out += L">";
        element(out, L"data",
                in.pick({nullptr, L" https://xx.tolvane.com{|}{|}https://help.tolvane.com/{|} ",
                         L"https://kxt.tolvane.com   ",
                         L"<activity><activityDuration>30</activityDuration></activity>", L"   "}));
        out += L"</feature-entry>";
    }
    return out + L"</feature-response></user-context>";
}

// ---- The session -------------------------------------------------------------------------------

class Session {
  public:
    explicit Session(GlobalContext& context) : context_(context) {}

    void run(Script& in) {
        for (std::size_t step = 0; step < kMaxSteps && !in.done(); ++step) {
            perform(in.byte(), in);
            awaitIdleWorker();
        }
        MessageReply reply;
        processor().onShuttingDown(reply, L"<shutdown/>");
        workerStarted_ = false;
        resetKeptState();
        // A stop without a worker leaves its wake-up signal for the next worker; the next input
        // starts without it.
        if (context_.wakeUpEvent) {
            context_.wakeUpEvent->handle->reset();
        }
    }

  private:
    static HomeAppBLMessageProcessor& processor() {
        return HomeAppBLMessageProcessor::getInstance();
    }

    void perform(std::uint8_t opcode, Script& in) {
        MessageReply reply;
        HomeAppBLMessageProcessor& bl = processor();
        switch (opcode % 16) {
            case 0:
                bl.onDocumentReady(reply, L"<ready/>");
                break;
            case 1:
                bl.onShuttingDown(reply, L"<shutdown/>");
                workerStarted_ = false;
                break;
            case 2:
            case 3:
                bl.onTimelineData(reply, batch(in));
                break;
            case 4:
                bl.onUpdatesRequestsData(reply, batch(in));
                break;
            case 5:
                bl.onTimelineAvailable(reply, signal(in));
                break;
            case 6:
                bl.onUpdatesRequestsAvailable(reply, signal(in));
                break;
            case 7:
                bl.handleMessagesFromDurnell(reply, countChange(in));
                break;
            case 8:
                bl.timelineViewOSTrayAction(reply, trayClick(in));
                break;
            case 9:
                bl.updateRequestViewOSTrayAction(reply, trayClick(in));
                break;
            case 10:
                bl.onUserContextData(reply, featureFlags(in));
                break;
            case 11:
                g_settingAnswer = kSettingAnswers[in.byte() % 4];
                g_ignoredUpdates = kIgnoredUpdates[in.byte() % 4];
                break;
            case 12:
                // Each sign-in starts a thread and makes a folder; past a few, a session learns
                // nothing new from another and only runs slower.
                if (signIns_ < kMaxSignIns) {
                    ++signIns_;
                    bl.onSignInComplete(reply, L"<signin/>");
                    workerStarted_ = true;
                }
                break;
            case 13: {
                std::wstring tab = L"<data>";
                element(
                    tab, L"TabId",
                    in.pick({L"Durnell_UI", L"Cobbet_UI", L"Ferrin_UI", L"Velmora_UI", nullptr}));
                tab += L"</data>";
                if (in.byte() & 1) {
                    bl.onGuideClickedFromUI(reply, tab);
                } else {
                    bl.openPanelTab(reply, tab, true);
                }
                break;
            }
            case 14:
                bl.finalize(L"Velmora_BL");
                workerStarted_ = false;
                break;
            default: {
                // A data message of the input's own text, for what the templates never write.
                const std::wstring text = in.text();
                if (in.byte() & 1) {
                    bl.onTimelineData(reply, L"<notifications><notification>" + text +
                                                 L"</notification></notifications>");
                } else {
                    bl.onUpdatesRequestsData(reply, text);
                }
                break;
            }
        }
        // Every handler answers with exactly one of a status literal or a payload.
        if (reply.status != nullptr && !reply.payload.empty()) {
            std::abort();
        }
    }

    // Waits until the worker sleeps on its wake-up event with nothing pending: everything the
    // script gave it so far is handled, and it does nothing until the next step.
    void awaitIdleWorker() {
        if (!workerStarted_) {
            return;
        }
        kelvo::KELVO_Event_t* event = context_.wakeUpEvent.get();
        if (event == nullptr || !event->handle->waitForIdleWaiter(kWorkerLimit)) {
            std::fprintf(stderr, "session_fuzzer: the worker did not come to rest within %lld ms\n",
                         static_cast<long long>(kWorkerLimit.count()));
            std::abort();
        }
    }

    // What a stop keeps, back to how the module started.
    void resetKeptState() {
        context_.urlAllowList.clear();
        context_.portalServerUrl.clear();
        context_.storageServerUrl.clear();
        context_.activityDuration.clear();
        context_.pinnedFeatureData.clear();
        context_.signedIn = 0;
        context_.sorvanCorlithEnabled = 1;
        context_.cobbetEnabled = 1;
        context_.qdePrivate = 1;
        context_.velmoraBadging = 0;
        context_.notificationContrast = 0;
        context_.keepNotificationStateForQDBadging = 1;
        context_.pinnedNotificationsFeature = 0;
        context_.trayPopupAllowed = 1;
        context_.analytics.analyticsSentByAction = false;
        g_settingAnswer = L"1";
        g_ignoredUpdates = L"";
    }

    GlobalContext& context_;
    // A sign-in started a worker that no stop has ended yet.
    bool workerStarted_ = false;
    std::size_t signIns_ = 0;
};

GlobalContext& startedContext() {
    static GlobalContext& context = []() -> GlobalContext& {
        GlobalContext& started = velmora::host::startModuleInProcess(fuzzHost());
        // Real texts, so the tray and timeline texts fill their placeholders.
        static_cast<void>(started.localizedTexts.load(L"/opt/Tolvane/Velmora/resource/Dictionary"));
        return started;
    }();
    return context;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A notification's action may open a web address; nothing is to be started while fuzzing.
    setenv("VELMORA_URL_OPENER", "/bin/true", 1);
    // Every sign-in makes a download folder; keep them in a folder of this process's own.
    static std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                              "/session_fuzzer.XXXXXX";
        return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }();
    if (!folder.empty()) {
        setenv("TMPDIR", folder.c_str(), 1);
        std::atexit([] { rmdir(folder.c_str()); });
    }
    startedContext();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Script script(data, size);
    Session(startedContext()).run(script);
    return 0;
}
