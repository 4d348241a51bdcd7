// A module serving two classes through DllGetClassObject, built like a
// plug-in, for the creation, error and event tests.
#include "TestServer.h"

#include "com/class_factory.h"
#include "com/event_source.h"

#include <cwctype>
#include <vector>

namespace {

// Two classes are served to other modules through the entry list at the end. The calculator
// answers each call on the spot; the ticker turns its calls into events for its connected sinks,
// either at once or, for queued numbers, when a flush comes. Errors leave as an HRESULT, in places
// with error information, and the interface wrappers on the caller's side turn them into
// exceptions. The ticker also makes a calculator of its own, to have an object to hand to its
// sinks.
class TestCalc final : public com::Object<ITestCalc, com::SupportErrorInfo<ITestCalc>, com::RunnableObject> {
public:
    HRESULT raw_Add(LONG a, LONG b, LONG* sum) override
    {
        if (sum == nullptr)
            return E_POINTER;
        *sum = a + b;
        return S_OK;
    }
    HRESULT raw_Save(BSTR) override
    {
        return com::ReportError(CLSID_TestCalc, __uuidof(ITestCalc), E_FAIL, L"disk full");
    }
    HRESULT raw_Answer(HRESULT hr) override { return hr; }
    HRESULT raw_ScriptRun(HRESULT hr) override
    {
        // S_OK answers the scripting alone, so a failing hr can be stored without the ScriptRun
        // wrapper raising it.
        SetRunResult(hr);
        return S_OK;
    }
    HRESULT raw_Running(VARIANT_BOOL* running) override
    {
        if (running == nullptr)
            return E_POINTER;
        *running = IsRunning() ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT raw_Upper(BSTR text, BSTR* upper) override
    {
        if (upper == nullptr)
            return E_POINTER;
        // The length comes from the BSTR itself, so embedded nulls survive and a null text counts
        // as 0 and yields an empty string.
        const UINT length = SysStringLen(text);
        *upper = SysAllocStringLen(text, length);
        if (*upper == nullptr)
            return E_OUTOFMEMORY;
        for (UINT i = 0; i < length; ++i)
            (*upper)[i] = static_cast<wchar_t>(std::towupper((*upper)[i]));
        return S_OK;
    }
};

class TestTicker final : public com::Object<ITestTicker, com::ConnectionPoints<ITestEvents>> {
public:
    HRESULT raw_Tick(LONG n) override
    {
        Fire(&ITestEvents::OnTick, n);
        return S_OK;
    }
    HRESULT raw_Queue(LONG n) override
    {
        m_queued.push_back(n);
        return S_OK;
    }
    HRESULT raw_Flush() override
    {
        std::vector<LONG> queued;
        // Swapping first leaves m_queued empty while sinks run: a number queued from inside OnTick
        // waits for the next flush and cannot disturb this loop.
        queued.swap(m_queued);
        for (LONG n : queued)
            Fire(&ITestEvents::OnTick, n);
        return S_OK;
    }
    HRESULT raw_Pair(LONG a, LONG b) override
    {
        Fire(&ITestEvents::OnPair, a, b);
        return S_OK;
    }
    HRESULT raw_Announce() override
    {
        // This pointer keeps the calculator alive during both events; a sink that wants it longer
        // needs its own reference.
        ITestCalcPtr calc(new TestCalc);
        Fire(&ITestEvents::OnObject, static_cast<IDispatch*>(calc.GetInterfacePtr()));
        Fire(&ITestEvents::OnQuiet);
        return S_OK;
    }
    HRESULT raw_SinkCount(LONG* count) override
    {
        if (count == nullptr)
            return E_POINTER;
        *count = static_cast<LONG>(Source<ITestEvents>().SinkCount());
        return S_OK;
    }
    HRESULT raw_Fail() override
    {
        return com::ReportError(CLSID_TestTicker, __uuidof(ITestTicker), E_UNEXPECTED, L"nobody vouches");
    }

private:
    std::vector<LONG> m_queued;
};

}  // namespace

COM_DLL_GET_CLASS_OBJECT(com::ClassEntry::Of<TestCalc>(CLSID_TestCalc),
                         com::ClassEntry::Of<TestTicker>(CLSID_TestTicker))
