// The base of the module's message processor: the applet's identity, the kept host table, the
// two tables that bind incoming message names to handlers, dispatch, and the senders by target.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/boundary/applet_message.h"
#include "core/boundary/kept_host_table.h"
#include "core/boundary/message_reply.h"

namespace velmora {

class ProcessMessageManager {
  public:
    // Handlers are member operations of the processor: they fill the reply they are given and
    // return it. Payload handlers see the message's payload text, record handlers the whole record.
    using PayloadHandler = MessageReply& (ProcessMessageManager::*)(MessageReply& reply,
                                                                    const std::wstring& payload);
    using RecordHandler = MessageReply& (ProcessMessageManager::*)(MessageReply& reply,
                                                                   const AppletMessage& message);
    // A payload handler that takes the payload over: for the messages whose payload the module
    // keeps, so that a large text is not copied.
    using TakingPayloadHandler = MessageReply& (ProcessMessageManager::*)(MessageReply& reply,
                                                                          std::wstring&& payload);

    // A handler and the object it runs on; a null object means the manager that dispatches.
    template <typename Handler>
    struct HandlerEntry {
        Handler handler = nullptr;
        ProcessMessageManager* boundObject = nullptr;
    };

    // Keys compare code unit by code unit, case-sensitively.
    using PayloadHandlerTable = std::map<std::wstring, HandlerEntry<PayloadHandler>>;
    using RecordHandlerTable = std::map<std::wstring, HandlerEntry<RecordHandler>>;
    using TakingPayloadHandlerTable = std::map<std::wstring, TakingPayloadHandler>;
    // Owns the managers registered for other target instances.
    using ProcessorRegistry = std::map<std::wstring, std::unique_ptr<ProcessMessageManager>>;

    // The process-wide tables. Filled during `initialize` on the host thread, read-only after.
    static PayloadHandlerTable& payloadHandlers();
    static RecordHandlerTable& recordHandlers();
    static TakingPayloadHandlerTable& takingPayloadHandlers();
    static ProcessorRegistry& processorRegistry();

    // The manager registered for a target instance, or null.
    static ProcessMessageManager* findProcessor(const std::wstring& targetInstanceId);

    ProcessMessageManager() = default;
    ProcessMessageManager(const ProcessMessageManager&) = delete;
    ProcessMessageManager& operator=(const ProcessMessageManager&) = delete;

    virtual ~ProcessMessageManager();

    // Keeps the host table, hands its log function to the utility library and reads the start
    // arguments. Returns 1, also when the arguments do not parse.
    virtual int initialize(const wchar_t* commandLineXml, const HostInterface* host);

    // Deletes every manager of the registry and empties it. Returns 0.
    virtual int finalize(const wchar_t* text);

    // Runs the handler bound to `name`: payload handlers first, then record handlers. Returns
    // false, logs the unknown name and leaves `reply` as it was when there is none.
    [[nodiscard]] virtual bool dispatchMessage(const std::wstring& name,
                                               const std::wstring& payload, MessageReply& reply,
                                               const AppletMessage& message);

    // dispatchMessage for a record the caller is done with: a handler that takes its payload
    // over, run on this manager, gets `record.payload`, which is left empty.
    [[nodiscard]] bool dispatchRecord(AppletMessage& record, MessageReply& reply);

    // The kept host table; valid for the manager's lifetime.
    virtual const KeptHostTable* getHostInterface() const;

    // Fills each empty sender field from the applet's identity, then sends through the host.
    virtual std::wstring& sendMessage(std::wstring& reply, AppletMessage& message);

    virtual std::wstring& sendToCore(std::wstring& reply, const std::wstring& name,
                                     const std::wstring& payload);
    virtual std::wstring& sendToCoreWithFlag(std::wstring& reply, const std::wstring& name,
                                             const std::wstring& payload);
    virtual std::wstring& sendToContainer(std::wstring& reply, const std::wstring& name,
                                          const std::wstring& payload);
    virtual std::wstring& sendToContainerWithFlag(std::wstring& reply, const std::wstring& name,
                                                  const std::wstring& payload);
    virtual std::wstring& sendToApplet(std::wstring& reply, const std::wstring& targetId,
                                       const std::wstring& targetVersion, const std::wstring& name,
                                       const std::wstring& payload);
    virtual std::wstring& sendToAppletWithFlag(std::wstring& reply, const std::wstring& targetId,
                                               const std::wstring& targetVersion,
                                               const std::wstring& name,
                                               const std::wstring& payload);
    virtual std::wstring& sendToRelatedApplet(std::wstring& reply, const std::wstring& name,
                                              const std::wstring& payload, std::uint8_t flag0);
    // Addresses a copy of `message` to the related applet, asking the core who that is while it
    // is unknown, and sends it.
    virtual std::wstring& sendMessageToRelatedApplet(std::wstring& reply,
                                                     const AppletMessage& message);
    virtual int reservedHook();

    const std::wstring& getAppletID() const { return appletID; }
    const std::wstring& getAppletVersion() const { return appletVersion; }
    const std::wstring& getAppletInstanceID() const { return appletInstanceID; }
    const std::wstring& getAppletDIR() const { return appletDIR; }
    [[nodiscard]] bool getIsHighDPI() const { return isHighDPI != 0; }

  protected:
    // Binds a name to a handler of the derived processor, replacing any earlier binding.
    template <typename Derived>
    static void registerPayloadHandler(const std::wstring& name,
                                       MessageReply& (Derived::*handler)(MessageReply&,
                                                                         const std::wstring&)) {
        payloadHandlers()[name] = {static_cast<PayloadHandler>(handler), nullptr};
        takingPayloadHandlers().erase(name);
    }
    // Binds `name`, already bound to a payload handler, also to `handler`, which dispatchRecord
    // runs instead; it must answer as the payload handler does.
    template <typename Derived>
    static void registerTakingPayloadHandler(const std::wstring& name,
                                             MessageReply& (Derived::*handler)(MessageReply&,
                                                                               std::wstring&&)) {
        takingPayloadHandlers()[name] = static_cast<TakingPayloadHandler>(handler);
    }
    template <typename Derived>
    static void registerRecordHandler(const std::wstring& name,
                                      MessageReply& (Derived::*handler)(MessageReply&,
                                                                        const AppletMessage&)) {
        recordHandlers()[name] = {static_cast<RecordHandler>(handler), nullptr};
    }

    std::uint8_t isHighDPI = 0;
    std::wstring appletID;
    std::wstring appletVersion;
    std::wstring appletInstanceID;
    std::wstring appletDIR;
    KeptHostTable hostTable;
    std::wstring relativeName;
    std::wstring relativeVersion;

  private:
    std::wstring& sendTo(std::wstring& reply, const wchar_t* targetKind,
                         const std::wstring& targetId, const std::wstring& targetVersion,
                         const std::wstring& name, const std::wstring& payload, std::uint8_t flag0);
};

}  // namespace velmora
