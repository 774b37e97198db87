// Feeds arbitrary request bodies to RBridgeRequest::Parse, every argument of a call to each of
// the value conversions, and the call to CKSExternal::Invoke with a host that only records, so
// that the parser, the conversions and the methods' argument rules all see hostile input. The
// replies are built too.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "CKSExternal.h"
#include "RBridgeRequest.h"
#include "RProfileStore.h"

namespace {

class RecordingHost : public IKSExternalHost {
public:
    void FlashNotify(bool flash) override { m_last = flash ? 1 : 0; }
    bool IsMainWindowActive() override { return m_last != 0; }
    void ShowTip(const std::string& text, long, long) override { m_last = text.size(); }

private:
    size_t m_last = 0;
};

std::unique_ptr<RProfileStore> g_profile;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Memory-backed where there is such a folder: SetHome writes the profile for every call.
    char pattern[] = "/dev/shm/ks_fuzz_bridge_XXXXXX";
    char fallback[] = "/tmp/ks_fuzz_bridge_XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (dir == nullptr) dir = mkdtemp(fallback);
    if (dir == nullptr) std::abort();
    g_profile = std::make_unique<RProfileStore>(std::string(dir) + "/profile.ini");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const RBridgeRequest request = RBridgeRequest::Parse(reinterpret_cast<const char*>(data), size);
    if (request.kind != RBridgeRequest::Call) {
        RBridgeReply::ToHello(request.secret);
        return 0;
    }
    for (const RBridgeValue& v : request.args) {
        int16_t small = 0;
        int32_t large = 0;
        std::string text;
        RBridgeConvert::ToInt16(v, &small);
        RBridgeConvert::ToInt32(v, &large);
        RBridgeConvert::ToText(v, &text);
        RBridgeConvert::ToDispatch(v);
    }
    RecordingHost host;
    CKSExternal external(host, *g_profile);
    RBridgeValue result;
    const RBridgeError error =
        external.Invoke(CKSExternal::GetIDOfName(request.method), request.args, &result);
    RBridgeReply::ToCall(result, error);
    return 0;
}
