/*
 * The host ABI of libvelmora_bl.so: the raw message record, the callback table the host hands to
 * `initialize`, and the three exports. Plain C, so a host in C or C++ can be written against it.
 *
 * All text is NUL-terminated wide text (`wchar_t`). Log and reply formats follow the wide-printf
 * convention of the original host: `%s` is a wide string, `%d` an int, `%x` hexadecimal.
 */
#ifndef VELMORA_HOST_H
#define VELMORA_HOST_H

/* The module's version; the library's SONAME carries the major number (libvelmora_bl.so.1). */
#define VELMORA_VERSION_MAJOR 1
#define VELMORA_VERSION_MINOR 0
#define VELMORA_VERSION_PATCH 0
#define VELMORA_VERSION_STRING "1.0.0"

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * One message in the host's layout. Version 1 ends after `flag2` (and its padding); version 2
 * adds `extraText` and `flag3`; version 3 adds `flag4` and `flag5`. The module reads every version
 * and writes version 3. A reader of a version-1 record must not touch anything after `flag2`.
 */
typedef struct RawMessage {
    int32_t version;
    const wchar_t* targetKind;
    const wchar_t* targetId;
    const wchar_t* targetVersion;
    const wchar_t* targetInstanceId;
    const wchar_t* senderId;
    const wchar_t* senderVersion;
    const wchar_t* senderInstanceId;
    const wchar_t* name;
    const wchar_t* payload;
    uint8_t flag0;
    uint8_t flag1;
    uint8_t flag2;
    const wchar_t* extraText; /* version 2 and later */
    uint8_t flag3;            /* version 2 and later */
    uint8_t flag4;            /* version 3 */
    uint8_t flag5;            /* version 3 */
} RawMessage;

/* Frees a reply text that the other side handed over. */
typedef bool (*ReleaseFn)(const wchar_t* text);

/*
 * The host's send function: delivers `message` synchronously and returns its reply text, or null.
 * The caller sets `*releaseSlot` to null first; the host may store there the function that frees
 * the returned text. Called from the host's thread and from the module's worker thread, possibly
 * at the same moment.
 */
typedef const wchar_t* (*HostSendFn)(const RawMessage* message, ReleaseFn* releaseSlot);

/*
 * The host's log function: level (10 TRACE, 20 DEBUG, 30 INFO, 40 WARN, 50 ERROR, 60 FATAL,
 * 70 NONE), module tag, component tag, two reserved texts (always "", never null), then a
 * wide-printf format and its arguments.
 */
typedef void (*HostLogCallback)(int level, const wchar_t* module, const wchar_t* component,
                                const wchar_t* reserved1, const wchar_t* reserved2,
                                const wchar_t* format, ...);

/* The callback table passed to `initialize`. The module copies what it needs during the call. */
typedef struct HostInterface {
    void* reserved0; /* not read */
    HostSendFn send;
    HostLogCallback log;
    void* reserved3; /* kept, not used */
    void* reserved4; /* kept, not used */
} HostInterface;

#if defined(__GNUC__)
#define VELMORA_EXPORT __attribute__((visibility("default")))
#else
#define VELMORA_EXPORT
#endif

/* Starts the module. Returns 1, or 0 when either argument is null. */
VELMORA_EXPORT int initialize(const wchar_t* commandLineXml, const HostInterface* host);

/*
 * Hands the module one message. Returns its reply text; when the module stores a release function
 * in `*releaseSlot`, the host must pass the text to it once it is done with it. A null record or a
 * null version-1 string is answered "InvalidArguments" with the slot left untouched.
 */
VELMORA_EXPORT const wchar_t* processMessage(const RawMessage* message, ReleaseFn* releaseSlot);

/* Stops the module. Returns 1, or 0 when the text is null. */
VELMORA_EXPORT int finalize(const wchar_t* text);

/* The host's layout on a 32-bit build is exactly 52 bytes with these offsets. */
#if UINTPTR_MAX == 0xFFFFFFFFu
#ifdef __cplusplus
#define VELMORA_STATIC_ASSERT static_assert
#else
#define VELMORA_STATIC_ASSERT _Static_assert
#endif
VELMORA_STATIC_ASSERT(offsetof(RawMessage, targetKind) == 4, "RawMessage layout");
VELMORA_STATIC_ASSERT(offsetof(RawMessage, payload) == 36, "RawMessage layout");
VELMORA_STATIC_ASSERT(offsetof(RawMessage, flag0) == 40, "RawMessage layout");
VELMORA_STATIC_ASSERT(offsetof(RawMessage, flag2) == 42, "RawMessage layout");
VELMORA_STATIC_ASSERT(offsetof(RawMessage, extraText) == 44, "RawMessage layout");
VELMORA_STATIC_ASSERT(offsetof(RawMessage, flag3) == 48, "RawMessage layout");
VELMORA_STATIC_ASSERT(offsetof(RawMessage, flag5) == 50, "RawMessage layout");
VELMORA_STATIC_ASSERT(sizeof(RawMessage) == 52, "RawMessage layout");
VELMORA_STATIC_ASSERT(sizeof(HostInterface) == 20, "HostInterface layout");
#undef VELMORA_STATIC_ASSERT
#endif

#ifdef __cplusplus
}
#endif

#endif /* VELMORA_HOST_H */
