/* The complete example host, in C, from the public header alone (see docs/host-guide.md).
 *
 * It loads libvelmora_bl.so with dlopen and plays one short session: start-up, sign-in, one
 * notification data message, the tray notification request the module sends for it, the user's
 * click on that tray notification, shutdown and finalize. Its send function answers the requests
 * a host must answer for that to work (localized texts, the user's tray setting, the container's
 * version) and replies null to everything else. It exits non-zero, naming the check, on the first
 * answer that is not what the guide promises.
 *
 *   c_host [path/to/libvelmora_bl.so]     (default: VELMORA_MODULE_PATH, when compiled in)
 *
 * With VELMORA_HOST_VERBOSE set in the environment it prints every message the module sends and
 * every line it logs.
 */
#define _POSIX_C_SOURCE 200809L /* clock_gettime, with a strict -std=c11 */

#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wchar.h>

#include "velmora_host.h"

#if VELMORA_VERSION_MAJOR != 1
#error "this host is written for version 1 of the module's ABI"
#endif

typedef int (*InitializeFn)(const wchar_t*, const HostInterface*);
typedef const wchar_t* (*ProcessMessageFn)(const RawMessage*, ReleaseFn*);
typedef int (*FinalizeFn)(const wchar_t*);

static int g_verbose = 0;

/* ---- Texts the host hands over: allocated here, freed by the module through hostRelease ---- */

static wchar_t* copyOf(const wchar_t* text, size_t length) {
    wchar_t* copy = malloc((length + 1) * sizeof(wchar_t));
    if (copy != NULL) {
        wmemcpy(copy, text, length);
        copy[length] = L'\0';
    }
    return copy;
}

static bool hostRelease(const wchar_t* text) {
    free((void*)text);
    return true;
}

/* A growing wide text; after an allocation failure it stays NULL (the reply becomes null). */
typedef struct {
    wchar_t* text;
    size_t length;
    size_t capacity;
    int failed;
} Text;

static void append(Text* out, const wchar_t* text, size_t length) {
    if (out->failed) {
        return;
    }
    if (out->length + length + 1 > out->capacity) {
        size_t capacity = (out->length + length + 1) * 2;
        wchar_t* grown = realloc(out->text, capacity * sizeof(wchar_t));
        if (grown == NULL) {
            free(out->text);
            out->text = NULL;
            out->failed = 1;
            return;
        }
        out->text = grown;
        out->capacity = capacity;
    }
    wmemcpy(out->text + out->length, text, length);
    out->length += length;
    out->text[out->length] = L'\0';
}

static void appendText(Text* out, const wchar_t* text) {
    append(out, text, wcslen(text));
}

/* The XML text of `escaped` (the content of one element) with the five entities undone. */
static wchar_t* unescaped(const wchar_t* escaped, size_t length) {
    static const struct {
        const wchar_t* entity;
        wchar_t character;
    } kEntities[] = {
        {L"&lt;", L'<'}, {L"&gt;", L'>'}, {L"&amp;", L'&'}, {L"&quot;", L'"'}, {L"&apos;", L'\''}};
    Text out = {NULL, 0, 0, 0};
    append(&out, L"", 0);
    for (size_t at = 0; at < length;) {
        size_t taken = 0;
        for (size_t e = 0; e < sizeof kEntities / sizeof kEntities[0]; ++e) {
            size_t size = wcslen(kEntities[e].entity);
            if (at + size <= length && wcsncmp(escaped + at, kEntities[e].entity, size) == 0) {
                append(&out, &kEntities[e].character, 1);
                taken = size;
                break;
            }
        }
        if (taken == 0) {
            append(&out, escaped + at, 1);
            taken = 1;
        }
        at += taken;
    }
    return out.text;
}

/* The content of the first <name>...</name> in `xml`, as a new text (entities left as they
 * are); NULL when there is none. An empty element <name/> gives "". */
static wchar_t* elementText(const wchar_t* xml, const wchar_t* name) {
    wchar_t open[64];
    wchar_t close[64];
    wchar_t empty[64];
    swprintf(open, 64, L"<%ls>", name);
    swprintf(close, 64, L"</%ls>", name);
    swprintf(empty, 64, L"<%ls/>", name);
    const wchar_t* start = wcsstr(xml, open);
    const wchar_t* none = wcsstr(xml, empty);
    if (none != NULL && (start == NULL || none < start)) {
        return copyOf(L"", 0);
    }
    if (start == NULL) {
        return NULL;
    }
    start += wcslen(open);
    const wchar_t* end = wcsstr(start, close);
    return end != NULL ? copyOf(start, (size_t)(end - start)) : NULL;
}

/* The reply to "LocalizeData": every requested key answered with the English wording it carries
 * after "=". A real host answers with the translations of its localization service. The keys
 * come escaped as element text and go back unchanged in the attribute `toLocalize`, with quotes
 * escaped as an attribute needs. */
static wchar_t* localizeReply(const wchar_t* request) {
    Text out = {NULL, 0, 0, 0};
    appendText(&out, L"<localizedData>");
    for (const wchar_t* at = wcsstr(request, L"<data>"); at != NULL; at = wcsstr(at, L"<data>")) {
        at += 6;
        const wchar_t* end = wcsstr(at, L"</data>");
        if (end == NULL) {
            break;
        }
        const wchar_t* equals = at;
        while (equals < end && *equals != L'=') {
            ++equals;
        }
        const wchar_t* wording = equals < end ? equals + 1 : at;
        appendText(&out, L"<data toLocalize=\"");
        for (const wchar_t* c = at; c < end; ++c) {
            if (*c == L'"') {
                appendText(&out, L"&quot;");
            } else {
                append(&out, c, 1);
            }
        }
        appendText(&out, L"\">");
        append(&out, wording, (size_t)(end - wording));
        appendText(&out, L"</data>");
        at = end + 7;
    }
    appendText(&out, L"</localizedData>");
    return out.text;
}

/* ---- What the module sent: shared between the host thread and the module's worker ---- */

static pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t g_trayArrived = PTHREAD_COND_INITIALIZER;
static int g_sent = 0;
static int g_localizeRequests = 0;
static int g_broadcasts = 0;
static wchar_t* g_trayPayload = NULL; /* the first ShowTrayNotification's document */

static int isRequest(const RawMessage* message, const wchar_t* targetId, const wchar_t* name) {
    return wcscmp(message->targetId, targetId) == 0 && wcscmp(message->name, name) == 0;
}

/* The host's send function. The module calls it from the host's thread (inside the exports) and
 * from its worker thread (the tray setting and the tray notification), possibly at once. */
static const wchar_t* hostSend(const RawMessage* message, ReleaseFn* releaseSlot) {
    if (message == NULL || message->version < 3) {
        return NULL;
    }
    if (g_verbose) {
        fprintf(stderr, "  -> %ls %ls %ls (flag0 %u)\n", message->targetKind, message->targetId,
                message->name, (unsigned)message->flag0);
    }
    pthread_mutex_lock(&g_lock);
    ++g_sent;
    pthread_mutex_unlock(&g_lock);

    if (isRequest(message, L"LocManager_CoreExt", L"LocalizeData")) {
        pthread_mutex_lock(&g_lock);
        ++g_localizeRequests;
        pthread_mutex_unlock(&g_lock);
        /* A text of our own: the module copies it, then frees it through the release slot. */
        wchar_t* reply = localizeReply(message->payload);
        if (reply != NULL) {
            *releaseSlot = hostRelease;
        }
        return reply;
    }
    if (isRequest(message, L"Z3Prefs_CoreExt", L"GetValue")) {
        /* The user's settings. "1" allows; anything else (null too) holds back the tray
         * notification of that kind, silently. Static text: the slot stays null. */
        return L"1";
    }
    if (isRequest(message, L"Z3Container_BL", L"GetApplicationVersion")) {
        return L"<application><version>1.0.0</version></application>";
    }
    if (isRequest(message, L"Z3Container_BL", L"BroadCastMessageToAllPanels")) {
        pthread_mutex_lock(&g_lock);
        ++g_broadcasts;
        pthread_mutex_unlock(&g_lock);
        return NULL;
    }
    if (isRequest(message, L"TrayNotificationManager_CoreExt", L"ShowTrayNotification")) {
        /* A real host shows the tray notification now; when the user clicks it, it hands the
         * module the message named in onActionMessage with the context's XML as payload. */
        pthread_mutex_lock(&g_lock);
        if (g_trayPayload == NULL) {
            g_trayPayload = copyOf(message->payload, wcslen(message->payload));
        }
        pthread_cond_broadcast(&g_trayArrived);
        pthread_mutex_unlock(&g_lock);
        return L"Success";
    }
    return NULL;
}

/* The host's log function. The format is the wide-printf convention of the module: "%s" is a
 * wide string, so it becomes "%ls" before the C library formats it. */
static void hostLog(int level, const wchar_t* module, const wchar_t* component,
                    const wchar_t* reserved1, const wchar_t* reserved2, const wchar_t* format,
                    ...) {
    (void)reserved1, (void)reserved2;
    if (!g_verbose || format == NULL) {
        return;
    }
    wchar_t converted[512];
    size_t out = 0;
    for (const wchar_t* c = format; *c != L'\0' && out + 3 < 512; ++c) {
        converted[out++] = *c;
        if (*c != L'%') {
            continue;
        }
        ++c;
        while (*c != L'\0' && wcschr(L"-+ #0123456789.", *c) != NULL && out + 3 < 512) {
            converted[out++] = *c++;
        }
        if (*c == L'\0') {
            break;
        }
        if (*c == L's') {
            converted[out++] = L'l';
        }
        converted[out++] = *c;
    }
    converted[out] = L'\0';
    wchar_t line[4096];
    va_list args;
    va_start(args, format);
    if (vswprintf(line, 4096, converted, args) < 0) {
        line[4095] = L'\0'; /* longer than the buffer: what fitted */
    }
    va_end(args);
    fprintf(stderr, "  log %d %ls/%ls: %ls\n", level, module, component, line);
}

/* ---- The session ---- */

#define CHECK(condition)                                         \
    do {                                                         \
        if (!(condition)) {                                      \
            fprintf(stderr, "c_host: failed: %s\n", #condition); \
            return 1;                                            \
        }                                                        \
    } while (0)

/* A record as the host hands it in: version 3, addressed to the applet. The module dispatches by
 * `name` alone; the target and sender fields are copied and must not be null. */
static RawMessage incoming(const wchar_t* name, const wchar_t* payload) {
    RawMessage message;
    memset(&message, 0, sizeof message);
    message.version = 3;
    message.targetKind = L"Applet";
    message.targetId = L"Velmora_BL";
    message.targetVersion = L"1.0";
    message.targetInstanceId = L"";
    message.senderId = L"CHost";
    message.senderVersion = L"1.0";
    message.senderInstanceId = L"";
    message.name = name;
    message.payload = payload;
    message.flag1 = 1;
    message.extraText = L"";
    return message;
}

/* Hands in one message and compares the reply with `expected`; the reply is released as the
 * module asks. Returns 0 when it matched. */
static int exchange(ProcessMessageFn process, const wchar_t* name, const wchar_t* payload,
                    const wchar_t* expected) {
    RawMessage message = incoming(name, payload);
    ReleaseFn release = NULL;
    const wchar_t* reply = process(&message, &release);
    int matched = reply != NULL && wcscmp(reply, expected) == 0;
    if (!matched) {
        fprintf(stderr, "c_host: %ls answered \"%ls\", not \"%ls\"\n", name,
                reply != NULL ? reply : L"(null)", expected);
    }
    if (release != NULL) {
        release(reply); /* a copy made for us; a static answer leaves the slot null */
    }
    return matched ? 0 : 1;
}

/* Waits up to ten seconds for the worker's first tray notification request. */
static wchar_t* waitForTrayNotification(void) {
    struct timespec until;
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += 10;
    pthread_mutex_lock(&g_lock);
    while (g_trayPayload == NULL) {
        if (pthread_cond_timedwait(&g_trayArrived, &g_lock, &until) == ETIMEDOUT) {
            break;
        }
    }
    wchar_t* payload = g_trayPayload;
    g_trayPayload = NULL;
    pthread_mutex_unlock(&g_lock);
    return payload;
}

static const wchar_t kCommandLine[] =
    L"<CommandLineArguments><appletID>Velmora_BL</appletID><appletVersion>1.0</appletVersion>"
    L"<appletInstanceID>{1C0D5E7A-2B3F-4A69-8D41-0E9F7C6B5A34}</appletInstanceID>"
    L"<appletDIR>/opt/Tolvane/Velmora</appletDIR><isHighDPI>0</isHighDPI>"
    L"</CommandLineArguments>";

/* One timeline notification, as the notification engine delivers it: an application installed.
 * Its own payload is an XML document carried as escaped text. */
static const wchar_t kTimelineData[] =
    L"<notifications><notification><notification-id>n-install-1</notification-id>"
    L"<type>APPS_NOTIFICATIONS</type><sub-type>APP_INSTALL_NOTIFICATIONS</sub-type>"
    L"<state>NEW</state><timestamp>1798675100000</timestamp><origin>SERVER</origin>"
    L"<payload>&lt;product&gt;&lt;productName&gt;Tolvane Cobbet&lt;/productName&gt;"
    L"&lt;version&gt;27.0&lt;/version&gt;&lt;updateContext&gt;CBT&lt;/updateContext&gt;"
    L"&lt;ProdInfoURL&gt;https://www.tolvane.com/cobbet&lt;/ProdInfoURL&gt;&lt;/product&gt;"
    L"</payload></notification></notifications>";

static int playSession(ProcessMessageFn process) {
    /* The tab's name is a localized text: a copy the module hands over with a release. */
    CHECK(exchange(process, L"GetTabDisplayName", L"", L"Home") == 0);
    CHECK(exchange(process, L"SignInComplete", L"<signin/>", L"Success") == 0);
    CHECK(exchange(process, L"tqdx.home.BL.Notifications.Timeline.Data", kTimelineData,
                   L"Success") == 0);

    /* The worker parses the notification, reads the user's setting and asks for the tray
     * notification. */
    wchar_t* tray = waitForTrayNotification();
    CHECK(tray != NULL);
    wchar_t* id = elementText(tray, L"notificationID");
    wchar_t* onAction = elementText(tray, L"onActionMessage");
    wchar_t* title = elementText(tray, L"title");
    wchar_t* context = elementText(tray, L"context");
    free(tray);
    int ok = id != NULL && wcscmp(id, L"n-install-1") == 0 && onAction != NULL &&
             wcscmp(onAction, L"timelineViewOSTrayAction") == 0 && title != NULL &&
             wcslen(title) > 0 && context != NULL;
    /* The user clicks it: the host hands back onActionMessage with the context as payload. */
    wchar_t* click = ok ? unescaped(context, wcslen(context)) : NULL;
    if (ok) {
        printf("c_host: tray notification \"%ls\" for %ls\n", title, id);
    }
    free(id);
    free(title);
    free(context);
    if (click == NULL) {
        free(onAction);
        fprintf(stderr,
                "c_host: the tray notification request lacks the notification, a title "
                "or a context\n");
        return 1;
    }
    int clicked = exchange(process, onAction, click, L"Success");
    free(onAction);
    free(click);
    CHECK(clicked == 0);
    pthread_mutex_lock(&g_lock);
    int broadcasts = g_broadcasts;
    pthread_mutex_unlock(&g_lock);
    CHECK(broadcasts == 1); /* the click is told to every panel */

    CHECK(exchange(process, L"ShuttingDown", L"<shutdown/>", L"Success") == 0);
    return 0;
}

int main(int argc, char** argv) {
    g_verbose = getenv("VELMORA_HOST_VERBOSE") != NULL;
#ifdef VELMORA_MODULE_PATH
    const char* path = argc > 1 ? argv[1] : VELMORA_MODULE_PATH;
#else
    CHECK(argc == 2);
    const char* path = argv[1];
#endif
    void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (module == NULL) {
        fprintf(stderr, "c_host: %s\n", dlerror());
        return 1;
    }
    InitializeFn init = (InitializeFn)dlsym(module, "initialize");
    ProcessMessageFn process = (ProcessMessageFn)dlsym(module, "processMessage");
    FinalizeFn fin = (FinalizeFn)dlsym(module, "finalize");
    CHECK(init != NULL && process != NULL && fin != NULL);

    /* The module copies what it needs from the table during initialize. */
    HostInterface host;
    memset(&host, 0, sizeof host);
    host.send = hostSend;
    host.log = hostLog;
    CHECK(init(NULL, &host) == 0);
    CHECK(init(kCommandLine, &host) == 1);
    pthread_mutex_lock(&g_lock);
    int localizeRequests = g_localizeRequests;
    pthread_mutex_unlock(&g_lock);
    /* One bulk request and the keys outside it one by one; without replies there would be 232. */
    CHECK(localizeRequests > 1 && localizeRequests < 232);

    ReleaseFn release = NULL;
    CHECK(wcscmp(process(NULL, &release), L"InvalidArguments") == 0);
    CHECK(exchange(process, L"NoSuchMessage", L"", L"") == 0);

    int failed = playSession(process);

    CHECK(fin(NULL) == 0);
    CHECK(fin(L"Velmora_BL") == 1);
    /* After finalize the exports are not called again; the module may be unloaded. */
    dlclose(module);
    if (failed) {
        return 1;
    }
    pthread_mutex_lock(&g_lock);
    int sent = g_sent;
    pthread_mutex_unlock(&g_lock);
    printf(
        "c_host: module %s started, signed in, notified, clicked and stopped (%d messages "
        "sent to the host)\n",
        VELMORA_VERSION_STRING, sent);
    return 0;
}
