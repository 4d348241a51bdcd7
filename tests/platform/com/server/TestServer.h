// The interfaces of the test server module, with the calling module's
// wrappers written the way engine interfaces write them: raw_X returns the
// HRESULT; X raises _com_error when it FAILED and otherwise returns the
// [retval] or the HRESULT, so that S_FALSE stays visible.
#pragma once

#include "com/com.h"
#include "com/event_receiver.h"

inline constexpr CLSID CLSID_TestCalc = com::GuidFromText("{6B1E3C52-0F1D-4B8E-9C11-3A5E7D2F4A01}");
inline constexpr CLSID CLSID_TestTicker = com::GuidFromText("{6B1E3C52-0F1D-4B8E-9C11-3A5E7D2F4A02}");
inline constexpr CLSID CLSID_NotServed = com::GuidFromText("{6B1E3C52-0F1D-4B8E-9C11-3A5E7D2F4AFF}");

// The calculator leaves error information and can be scripted to fail Run.
COM_INTERFACE(ITestCalc, "{0C7A9E10-5D2B-4F6A-8E3C-1B2D3E4F5A61}") : public IDispatch
{
    virtual HRESULT raw_Add(LONG a, LONG b, LONG* sum) = 0;
    // Fails with E_FAIL and the description "disk full".
    virtual HRESULT raw_Save(BSTR name) = 0;
    // Answers `hr` as it is, with no error information.
    virtual HRESULT raw_Answer(HRESULT hr) = 0;
    // What the next OleRun of this object answers.
    virtual HRESULT raw_ScriptRun(HRESULT hr) = 0;
    virtual HRESULT raw_Running(VARIANT_BOOL* running) = 0;
    // The text upper-cased, to carry BSTRs both ways across the module.
    virtual HRESULT raw_Upper(BSTR text, BSTR* upper) = 0;

    LONG Add(LONG a, LONG b)
    {
        LONG sum = 0;
        Check(raw_Add(a, b, &sum));
        return sum;
    }
    HRESULT Save(const _bstr_t& name) { return Check(raw_Save(name)); }
    HRESULT Answer(HRESULT hr) { return Check(raw_Answer(hr)); }
    HRESULT ScriptRun(HRESULT hr) { return Check(raw_ScriptRun(hr)); }
    bool Running()
    {
        VARIANT_BOOL running = VARIANT_FALSE;
        Check(raw_Running(&running));
        return running != VARIANT_FALSE;
    }
    _bstr_t Upper(const _bstr_t& text)
    {
        BSTR upper = nullptr;
        Check(raw_Upper(text, &upper));
        return _bstr_t(upper, false);
    }

private:
    HRESULT Check(HRESULT hr)
    {
        if (FAILED(hr))
            _com_issue_errorex(hr, this, __uuidof(ITestCalc));
        return hr;
    }
};
_COM_SMARTPTR_TYPEDEF(ITestCalc, __uuidof(ITestCalc));

COM_INTERFACE(ITestEvents, "{0C7A9E10-5D2B-4F6A-8E3C-1B2D3E4F5A62}") : public IDispatch
{
    virtual HRESULT OnTick(LONG n) = 0;
    virtual HRESULT OnPair(LONG a, LONG b) = 0;
    virtual HRESULT OnObject(IDispatch* object) = 0;
    virtual HRESULT OnQuiet() = 0;
};
COM_EVENT_ADAPTER(ITestEvents, (OnTick, (LONG)), (OnPair, (LONG, LONG)), (OnObject, (IDispatch*)), (OnQuiet, ()));

// The ticker raises ITestEvents; it has no ISupportErrorInfo.
COM_INTERFACE(ITestTicker, "{0C7A9E10-5D2B-4F6A-8E3C-1B2D3E4F5A63}") : public IDispatch
{
    // Raises OnTick(n) now.
    virtual HRESULT raw_Tick(LONG n) = 0;
    // Holds OnTick(n) until Flush, as the engine holds events for the UI thread.
    virtual HRESULT raw_Queue(LONG n) = 0;
    virtual HRESULT raw_Flush() = 0;
    virtual HRESULT raw_Pair(LONG a, LONG b) = 0;
    // Raises OnObject with a new calculator (as IDispatch) and OnQuiet.
    virtual HRESULT raw_Announce() = 0;
    virtual HRESULT raw_SinkCount(LONG* count) = 0;
    // Fails with error information that nobody vouches for.
    virtual HRESULT raw_Fail() = 0;

    void Tick(LONG n) { Check(raw_Tick(n)); }
    void Queue(LONG n) { Check(raw_Queue(n)); }
    void Flush() { Check(raw_Flush()); }
    void Pair(LONG a, LONG b) { Check(raw_Pair(a, b)); }
    void Announce() { Check(raw_Announce()); }
    LONG SinkCount()
    {
        LONG count = 0;
        Check(raw_SinkCount(&count));
        return count;
    }
    void Fail() { Check(raw_Fail()); }

private:
    HRESULT Check(HRESULT hr)
    {
        if (FAILED(hr))
            _com_issue_errorex(hr, this, __uuidof(ITestTicker));
        return hr;
    }
};
_COM_SMARTPTR_TYPEDEF(ITestTicker, __uuidof(ITestTicker));
