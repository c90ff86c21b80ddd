/* A host written in C from the public header alone: loads the module, starts it, exchanges a few
 * messages and stops it. Exits non-zero on the first answer that is not what the header promises.
 */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "velmora_host.h"

static int g_sent = 0;
static int g_logged = 0;

static const wchar_t* hostSend(const RawMessage* message, ReleaseFn* releaseSlot) {
    (void)releaseSlot;
    if (message->version == 3) {
        ++g_sent;
    }
    return NULL;
}

static void hostLog(int level, const wchar_t* module, const wchar_t* component,
                    const wchar_t* reserved1, const wchar_t* reserved2, const wchar_t* format,
                    ...) {
    (void)level, (void)module, (void)component, (void)reserved1, (void)reserved2, (void)format;
    ++g_logged;
}

#define CHECK(condition)                                         \
    do {                                                         \
        if (!(condition)) {                                      \
            fprintf(stderr, "c_host: failed: %s\n", #condition); \
            return 1;                                            \
        }                                                        \
    } while (0)

int main(int argc, char** argv) {
    CHECK(argc == 2);
    void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    CHECK(module != NULL);
    int (*init)(const wchar_t*, const HostInterface*) =
        (int (*)(const wchar_t*, const HostInterface*))dlsym(module, "initialize");
    const wchar_t* (*process)(const RawMessage*, ReleaseFn*) =
        (const wchar_t* (*)(const RawMessage*, ReleaseFn*))dlsym(module, "processMessage");
    int (*fin)(const wchar_t*) = (int (*)(const wchar_t*))dlsym(module, "finalize");
    CHECK(init != NULL && process != NULL && fin != NULL);

    HostInterface host;
    memset(&host, 0, sizeof host);
    host.send = hostSend;
    host.log = hostLog;
    CHECK(init(NULL, &host) == 0);
    CHECK(init(L"<CommandLineArguments><appletID>Velmora_BL</appletID></CommandLineArguments>",
               &host) == 1);
    CHECK(g_logged > 0);

    ReleaseFn release = NULL;
    CHECK(wcscmp(process(NULL, &release), L"InvalidArguments") == 0);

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
    message.name = L"NoSuchMessage";
    message.payload = L"";
    message.extraText = NULL;
    const wchar_t* reply = process(&message, &release);
    CHECK(reply != NULL);
    if (release != NULL) {
        release(reply);
    }

    CHECK(fin(NULL) == 0);
    CHECK(fin(L"") == 1);
    dlclose(module);
    printf("c_host: module loaded, answered and stopped (%d lines logged)\n", g_logged);
    return 0;
}
