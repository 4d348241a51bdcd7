// The compiler support classes as a plug-in uses them; 8-bit literals are
// UTF-8, the ANSI code page, as a plug-in's are.
#include "com/com.h"
#include "com/object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>

namespace {

// Runs the string, variant, smart pointer and error wrappers against small COM objects defined
// here. Both answers IFirst and ISecond while OnlyFirst answers IFirst alone, so a query can be
// seen both to succeed and to fail. The tests read an object's count through CountOf before and
// after each copy, move, assignment or release, and so pin down who owns a reference. Creation
// goes through a policy with static state, and the error tests go through the thread's error
// information; both outlive a single statement, so the order of steps within those tests matters.
COM_INTERFACE(IFirst, "{844457FC-B9C1-4ADE-9DFF-4CEA767D3E24}") : public IUnknown
{
    virtual HRESULT Ping(LONG* value) = 0;
};
COM_INTERFACE(ISecond, "{DC0D0C1D-C150-495B-A0B8-8F1F363DCF69}") : public IDispatch
{
    virtual HRESULT Pong() = 0;
};
_COM_SMARTPTR_TYPEDEF(IFirst, __uuidof(IFirst));
_COM_SMARTPTR_TYPEDEF(ISecond, __uuidof(ISecond));

class Both final : public com::Object<IFirst, ISecond> {
public:
    HRESULT Ping(LONG* value) override
    {
        *value = 7;
        return S_OK;
    }
    // S_FALSE is a success code other than S_OK, so a caller that gets it back knows that this
    // body ran.
    HRESULT Pong() override { return S_FALSE; }
};

class OnlyFirst final : public com::Object<IFirst> {
public:
    HRESULT Ping(LONG* value) override
    {
        *value = 1;
        return S_OK;
    }
};

// Reads the count without changing it: Release returns what is left after undoing the AddRef, so a
// count of 2 goes to 3 and comes back as 2. The object must already be held, since from a count of
// 0 the Release would destroy it.
ULONG CountOf(IFirst* object)
{
    object->AddRef();
    return object->Release();
}

// Dumps the text as upper-case hex up to its NUL. Each byte is followed by a space, the last one
// too, so expected strings end in a space: "a" gives "61 ".
std::string Bytes(const char* text)
{
    std::string hex;
    for (const char* c = text; *c != '\0'; ++c) {
        // Two hex digits, a space and the NUL fill it exactly.
        char byte[4];
        // Without the cast a signed char such as 0xE4 would be widened to FFFFFFE4 and the digits
        // cut short.
        std::snprintf(byte, sizeof(byte), "%02X ", static_cast<unsigned char>(*c));
        hex += byte;
    }
    return hex;
}

TEST(BstrWrapperTest, ClientTextConvertsThroughTheAnsiCodePageInEveryLanguage)
{
    struct Row {
        const char* narrow;
        const wchar_t* wide;
        const char* bytes;
    };
    const Row rows[] = {
        {"会议", L"\u4F1A\u8BAE", "E4 BC 9A E8 AE AE "},
        {"שלום", L"\u05E9\u05DC\u05D5\u05DD", "D7 A9 D7 9C D7 95 D7 9D "},
        {"Łódź Å", L"\u0141\u00F3d\u017A \u00C5", "C5 81 C3 B3 64 C5 BA 20 C3 85 "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.narrow);
        const _bstr_t text(row.narrow);
        // Pins the encoding of the literal itself, so a source compiled in another character set
        // fails here and not just in the conversions.
        EXPECT_EQ(Bytes(row.narrow), row.bytes);
        EXPECT_TRUE(text == row.wide);
        // Length counts wide characters, not bytes: the first row has 2 characters and 6 bytes.
        EXPECT_EQ(text.length(), std::wcslen(row.wide));
        EXPECT_EQ(Bytes(text), row.bytes);
        // The same text again, this time starting from the wide form.
        const _bstr_t wide(row.wide);
        EXPECT_TRUE(wide == text);
        EXPECT_STREQ(static_cast<const char*>(wide), row.narrow);
    }

    // A byte that is no UTF-8 becomes U+FFFD, and that its UTF-8 form.
    const _bstr_t broken("a\xFF" "b");
    EXPECT_TRUE(broken == L"a\uFFFDb");
    // The literal is split before b because a hex escape swallows every hex digit after it, and b
    // is one.
    EXPECT_STREQ(static_cast<const char*>(broken), "a\xEF\xBF\xBD" "b");
}

TEST(BstrWrapperTest, EmptyReadsAsEmptyEverywhere)
{
    const _bstr_t empty;
    EXPECT_EQ(empty.length(), 0u);
    EXPECT_TRUE(!empty);
    // The stored pointer stays null although the conversions below give readable empty strings;
    // code that must tell "no string" from "empty string" has to ask GetBSTR.
    EXPECT_EQ(empty.GetBSTR(), nullptr);
    const wchar_t* wide = empty;
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(std::wstring(wide), L"");
    EXPECT_EQ(SysStringLen(static_cast<wchar_t*>(empty)), 0u);  // a real zero-length BSTR
    const char* narrow = empty;
    ASSERT_NE(narrow, nullptr);
    EXPECT_STREQ(narrow, "");
    // A null string and an allocated zero-length one compare equal.
    EXPECT_TRUE(empty == _bstr_t(L""));
    EXPECT_TRUE(empty == "");
    EXPECT_EQ(empty.copy(), nullptr);
}

TEST(BstrWrapperTest, ComparesAndConcatenates)
{
    const _bstr_t abc("abc");
    EXPECT_TRUE(abc == "abc");
    EXPECT_TRUE(abc != L"abd");
    EXPECT_TRUE(abc < _bstr_t("abd"));
    // With equal beginnings the shorter text sorts first.
    EXPECT_TRUE(abc > "ab");
    EXPECT_TRUE(L"abc" == abc);
    // False makes the wrapper take over the new BSTR instead of copying it, so nothing is freed
    // here. It holds four characters, the last a NUL, against three in abc.
    EXPECT_FALSE(abc == _bstr_t(SysAllocStringLen(L"abc\0", 4), false));  // length counts

    _bstr_t text("会");
    text += L"议";
    EXPECT_TRUE(text == "会议");
    EXPECT_TRUE(_bstr_t("[") + text + L"]" == L"[会议]");
    EXPECT_TRUE("<" + text == L"<会议");
    EXPECT_TRUE(L"<" + text == L"<会议");
    EXPECT_EQ(Bytes(text), "E4 BC 9A E8 AE AE ");  // the 8-bit form follows the change
}

TEST(BstrWrapperTest, OwnsItsTextAndHandsItOver)
{
    _bstr_t original(L"text");
    _bstr_t copy(original);
    // The copy has its own buffer, which is why assigning to the original below leaves it alone.
    EXPECT_NE(copy.GetBSTR(), original.GetBSTR());
    original = "other";
    EXPECT_TRUE(copy == L"text");

    // Detach passes ownership to the caller and leaves the wrapper null; the string then has to be
    // freed or attached elsewhere.
    BSTR taken = copy.Detach();
    EXPECT_EQ(copy.GetBSTR(), nullptr);
    EXPECT_EQ(std::wstring(taken), L"text");
    _bstr_t owner;
    // Attach adopts the very same pointer, so taken needs no SysFreeString of its own.
    owner.Attach(taken);
    EXPECT_EQ(owner.GetBSTR(), taken);

    // GetAddress empties the wrapper before exposing its slot, as an out parameter needs. From
    // here on taken must not be used, while whatever is written to the slot belongs to owner.
    BSTR* slot = owner.GetAddress();
    EXPECT_EQ(*slot, nullptr);
    *slot = SysAllocString(L"filled");
    EXPECT_TRUE(owner == L"filled");

    // A separate allocation that the caller frees.
    BSTR duplicate = owner.copy();
    EXPECT_NE(duplicate, owner.GetBSTR());
    SysFreeString(duplicate);
}

TEST(VariantWrapperTest, ValuesTakeTheirTypes)
{
    struct Row {
        _variant_t value;
        VARTYPE vt;
    };
    IFirstPtr first(new Both);
    ISecondPtr second(first);
    // The checks after the loop pick rows 5, 8 and 11 by index, so a new row belongs at the end.
    // VT_INT and VT_DATE are named outright because a plain int becomes VT_I4 and a plain double
    // VT_R8.
    const Row rows[] = {
        {_variant_t(5), VT_I4},
        {_variant_t(5L), VT_I4},
        {_variant_t(static_cast<LONG>(5)), VT_I4},
        {_variant_t(1, VT_INT), VT_INT},
        {_variant_t(static_cast<short>(3)), VT_I2},
        {_variant_t(true), VT_BOOL},
        {_variant_t(2.5), VT_R8},
        {_variant_t(45000.5, VT_DATE), VT_DATE},
        {_variant_t("会议"), VT_BSTR},
        {_variant_t(L"会议"), VT_BSTR},
        {_variant_t(_bstr_t("x")), VT_BSTR},
        {_variant_t(static_cast<IDispatch*>(second)), VT_DISPATCH},
        {_variant_t(static_cast<IUnknown*>(first)), VT_UNKNOWN},
        {_variant_t(), VT_EMPTY},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.value.vt, row.vt);
    // VARIANT_TRUE is -1, not 1, so a stored C++ true would not match.
    EXPECT_EQ(rows[5].value.boolVal, VARIANT_TRUE);
    EXPECT_EQ(std::wstring(rows[8].value.bstrVal), L"会议");
    EXPECT_EQ(rows[11].value.pdispVal, static_cast<IDispatch*>(second));
}

TEST(VariantWrapperTest, ExtractionConvertsOrRaises)
{
    EXPECT_EQ(static_cast<long>(_variant_t(L"42")), 42);
    EXPECT_EQ(static_cast<int>(_variant_t(" 7 ")), 7);
    EXPECT_TRUE(static_cast<_bstr_t>(_variant_t(300, VT_INT)) == "300");
    EXPECT_TRUE(static_cast<_bstr_t>(_variant_t("会议")) == L"会议");
    EXPECT_DOUBLE_EQ(static_cast<double>(_variant_t("2.5")), 2.5);
    EXPECT_TRUE(static_cast<bool>(_variant_t(-1)));
    EXPECT_FALSE(static_cast<bool>(_variant_t("false")));
    // Halves round to the even neighbour, so 2.5 gives 2 and not 3.
    EXPECT_EQ(static_cast<short>(_variant_t(2.5)), 2);

    try {
        (void)static_cast<long>(_variant_t("abc"));
        FAIL() << "no error raised";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), DISP_E_TYPEMISMATCH);
    }
    // 70000 is a number, but above the 32767 a short can hold, hence overflow and not a type
    // mismatch.
    try {
        (void)static_cast<short>(_variant_t(70000));
        FAIL() << "no error raised";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), DISP_E_OVERFLOW);
    }
    // An int cannot stand for a string pointer, so the constructor refuses the type.
    EXPECT_THROW(_variant_t(1, VT_BSTR), _com_error);
}

TEST(VariantWrapperTest, CopiesAssignsAndCountsInterfaces)
{
    // The plain pointer is kept beside the smart one just to count; first holds the reference that
    // keeps the object alive.
    Both* both = new Both;
    IFirstPtr first(both);
    bool raised = false;
    try {
        _variant_t held(static_cast<IUnknown*>(first));
        EXPECT_EQ(CountOf(both), 2u);
        _variant_t copy(held);
        EXPECT_EQ(CountOf(both), 3u);
        IUnknown* out = copy;  // AddRef'd for the caller
        EXPECT_EQ(CountOf(both), 4u);
        out->Release();
        // Four references, less the one out gave back and the one this assignment drops, leave
        // two.
        copy = 5;
        EXPECT_EQ(copy.vt, VT_I4);
        EXPECT_EQ(CountOf(both), 2u);
        copy = "会议";
        EXPECT_TRUE(static_cast<_bstr_t>(copy) == L"会议");
        copy.ChangeType(VT_BSTR, &held);  // an interface has no text
    } catch (const _com_error& error) {
        raised = true;
        EXPECT_EQ(error.Error(), DISP_E_TYPEMISMATCH);
    }
    EXPECT_TRUE(raised);
    // Leaving the try block by the exception destroyed held and copy, so first alone still counts.
    EXPECT_EQ(CountOf(both), 1u);

    _variant_t number(L"12");
    number.ChangeType(VT_I4);
    EXPECT_EQ(number.vt, VT_I4);
    EXPECT_EQ(number.lVal, 12);
    VARIANT raw = number.Detach();
    EXPECT_EQ(number.vt, VT_EMPTY);
    // False moves the detached value in without copying; raw must not be cleared as well.
    _variant_t back(raw, false);
    EXPECT_EQ(back.lVal, 12);
}

TEST(SmartPointerTest, CountsWhatItHoldsAndReleasesWhatItDrops)
{
    // New objects start with a count of 0, and the first smart pointer takes it to 1.
    Both* a = new Both;
    OnlyFirst* b = new OnlyFirst;
    IFirstPtr p(static_cast<IFirst*>(a));
    EXPECT_EQ(CountOf(a), 1u);
    {
        IFirstPtr copy(p);
        EXPECT_EQ(CountOf(a), 2u);
        // A move hands the reference over: the count stays at 2 and the source becomes empty.
        IFirstPtr moved(std::move(copy));
        EXPECT_EQ(CountOf(a), 2u);
        EXPECT_FALSE(copy);
    }
    EXPECT_EQ(CountOf(a), 1u);
    IFirstPtr other(static_cast<IFirst*>(b));
    p.AddRef();  // keep `a` alive past the assignment, to count it
    p = other;
    EXPECT_EQ(CountOf(a), 1u);
    EXPECT_EQ(CountOf(b), 2u);
    p = p;  // self-assignment keeps the object
    EXPECT_EQ(CountOf(b), 2u);
    // Gives back the extra reference taken by p.AddRef, which destroys `a`.
    static_cast<IFirst*>(a)->Release();

    // Detach gives the reference away without releasing it, so p and raw account for the 2. Attach
    // below takes it back without adding one.
    IFirst* raw = other.Detach();
    EXPECT_TRUE(!other);
    EXPECT_EQ(CountOf(b), 2u);
    other.Attach(raw);
    EXPECT_EQ(CountOf(b), 2u);
    other.Release();
    EXPECT_EQ(CountOf(b), 1u);
    EXPECT_TRUE(other == nullptr);
    // Drops the last reference to `b`; counting it after this line would touch a destroyed object.
    p = nullptr;
}

TEST(SmartPointerTest, AnotherInterfaceIsQueried)
{
    IFirstPtr first(new Both);
    ISecondPtr second(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Pong(), S_FALSE);
    IDispatchPtr dispatch(second);
    EXPECT_TRUE(dispatch);
    IUnknownPtr unknown(first);
    EXPECT_TRUE(unknown);

    IFirstPtr lonely(new OnlyFirst);
    ISecondPtr none(lonely);  // no such interface: empty, nothing raised
    EXPECT_FALSE(none);
    none = first;
    EXPECT_TRUE(none);
    // Assigning an object that lacks the interface empties the pointer; it does not keep its
    // previous target.
    none = lonely;
    EXPECT_FALSE(none);
}

TEST(SmartPointerTest, UsingAnEmptyPointerRaisesInvalidPointer)
{
    IFirstPtr empty;
    LONG value = 0;
    try {
        // The arrow operator raises before any call is made, so Ping is not reached through a null
        // pointer.
        empty->Ping(&value);
        FAIL() << "no error raised";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_POINTER);
    }
    EXPECT_THROW(*empty, _com_error);
    EXPECT_THROW(empty.Release(), _com_error);
    IFirst** slot = &empty;
    EXPECT_EQ(*slot, nullptr);
}

// A policy that makes the object itself, as a module with its own class
// table does.
struct LocalPolicy {
    // These statics outlive a test. The one below expects its first creation to bring calls to 1
    // and leaves answer at E_OUTOFMEMORY, so another user of the policy has to set both first.
    static inline int calls = 0;
    static inline HRESULT answer = S_OK;
    static HRESULT CreateInstance(REFCLSID, IUnknown* outer, DWORD context, REFIID iid, void** object)
    {
        ++calls;
        EXPECT_EQ(outer, nullptr);
        EXPECT_EQ(context, 0x17u);
        *object = nullptr;
        if (FAILED(answer))
            return answer;
        // The query adds the caller's reference before made drops its own on return, so the caller
        // ends up with the sole one.
        IFirstPtr made(new Both);
        return made->QueryInterface(iid, object);
    }
};
// The second template argument replaces the default creation policy; the interface id is
// ISecond's, which the policy's object answers by query.
typedef _com_ptr_t<_com_IIID<ISecond, &__uuidof(ISecond)>, LocalPolicy> LocalSecondPtr;

TEST(SmartPointerTest, CreationFollowsThePolicy)
{
    const CLSID someClass = com::GuidFromText("{98C95EED-1B86-4BC2-AA2C-384DF0FA6F65}");
    LocalSecondPtr p;
    ASSERT_EQ(p.CreateInstance(someClass, nullptr, CLSCTX_ALL), S_OK);
    EXPECT_EQ(LocalPolicy::calls, 1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Pong(), S_FALSE);

    LocalPolicy::answer = E_OUTOFMEMORY;
    EXPECT_EQ(p.CreateInstance(someClass, nullptr, CLSCTX_ALL), E_OUTOFMEMORY);
    EXPECT_FALSE(p);  // the previous object is gone either way

    // The default policy asks the process registry, where nothing is.
    ISecondPtr registered;
    EXPECT_EQ(registered.CreateInstance(someClass), REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(registered);
}

// Vouches for its error information on IFirst and on no other interface, which the test uses by
// asking for ISecond as well.
class Reporter final : public com::Object<IFirst, com::SupportErrorInfo<IFirst>> {
public:
    HRESULT Ping(LONG*) override
    {
        return com::ReportError(GUID_NULL, __uuidof(IFirst), E_FAIL, L"disk full");
    }
};

// Leaves error information on the thread just as Reporter does, but does not declare support for
// it.
class Silent final : public com::Object<IFirst> {
public:
    HRESULT Ping(LONG*) override
    {
        return com::ReportError(GUID_NULL, __uuidof(IFirst), E_FAIL, L"not vouched for");
    }
};

// Makes the object fail, then turns the result into an exception and hands it back by value. An
// S_OK result in the returned error means that nothing was raised.
_com_error Raised(IFirst* object, REFIID iid)
{
    LONG value = 0;
    const HRESULT hr = object->Ping(&value);
    try {
        _com_issue_errorex(hr, object, iid);
    } catch (const _com_error& error) {
        return error;
    }
    return _com_error(S_OK);
}

TEST(ComErrorTest, TakesTheErrorInfoOnlyWhenTheObjectVouchesForIt)
{
    IFirstPtr reporter(new Reporter);
    const _com_error vouched = Raised(reporter, __uuidof(IFirst));
    EXPECT_EQ(static_cast<uint32_t>(vouched.Error()), 0x80004005u);
    EXPECT_TRUE(vouched.Description() == "disk full");
    // ErrorInfo returns a counted reference, so the caller releases it.
    IErrorInfo* info = vouched.ErrorInfo();
    ASSERT_NE(info, nullptr);
    info->Release();
    IErrorInfo* left = nullptr;
    EXPECT_EQ(GetErrorInfo(0, &left), S_FALSE);  // taken off the thread

    // Not for this interface: no description, the information stays put.
    const _com_error otherInterface = Raised(reporter, __uuidof(ISecond));
    EXPECT_EQ(otherInterface.Description().length(), 0u);
    EXPECT_EQ(otherInterface.ErrorInfo(), nullptr);
    // GetErrorInfo also takes the information off the thread, which leaves it empty for the next
    // case.
    ASSERT_EQ(GetErrorInfo(0, &left), S_OK);
    left->Release();

    IFirstPtr silent(new Silent);
    const _com_error unsupported = Raised(silent, __uuidof(IFirst));
    EXPECT_EQ(unsupported.Error(), E_FAIL);
    EXPECT_TRUE(unsupported.Description() == "");
    // The information from Silent is still on the thread; clearing it keeps it out of later tests.
    SetErrorInfo(0, nullptr);
}

TEST(ComErrorTest, MessagesAndCopies)
{
    EXPECT_EQ(std::wstring(_com_error(E_POINTER).ErrorMessage()), L"Invalid pointer");
    EXPECT_EQ(std::wstring(_com_error(static_cast<HRESULT>(0x80040201)).ErrorMessage()),
              L"Unknown error 0x80040201");
    try {
        _com_issue_error(E_NOINTERFACE);
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_NOINTERFACE);
        // Raised from a bare code, with no object to ask, so there is no information to carry.
        EXPECT_EQ(error.ErrorInfo(), nullptr);
        const _com_error copy = error;
        EXPECT_EQ(copy.Error(), E_NOINTERFACE);
    }
}

}  // namespace
