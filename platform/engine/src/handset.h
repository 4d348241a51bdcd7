// ZophUSBHandset (module ZophUSBPhone): the USB handset as the script has
// it, plugged in or not. What the display is told is only recorded; keys
// reach the handset objects that were opened while it was plugged in.
#pragma once

#include "engine_state.h"

#include "com/event_source.h"

#include <atomic>
#include <memory>

namespace zoph {

class UsbHandset final : public com::Object<IZophUSBPhone, com::SupportErrorInfo<IZophUSBPhone>,
                                            com::RunnableObject, com::ConnectionPoints<IZophPhoneEvents>>,
                         public EngineObject {
public:
    UsbHandset();

    HRESULT raw_Open() override;
    HRESULT raw_IsPresent(VARIANT_BOOL* present) override;
    HRESULT put_Number(BSTR number) override;
    HRESULT put_State(LONG state) override;
    HRESULT put_CallName(BSTR name) override;

private:
    // Shared with the engine's instructions, which may outlive the object.
    std::shared_ptr<std::atomic<bool>> m_open = std::make_shared<std::atomic<bool>>(false);
    LiveRegistration m_live;
};

}  // namespace zoph
