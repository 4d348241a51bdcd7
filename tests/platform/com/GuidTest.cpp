// Class and interface ids: text both ways, ids declared with interfaces,
// and the result codes callers compare against.
#include "com/interfaces.h"
#include "com/runtime.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks ids in both directions, text to GUID and GUID to text, then the ids attached to
// interfaces and the numeric values of the result codes. The parsing tests compare against one id
// written out as a constant, so the parser is not checked against itself. The two interfaces here
// are not implemented; they exist for __uuidof, one at the outer level with braced text and one in
// a nested namespace with bare lower-case text.
COM_INTERFACE(ISample, "{2A363090-4F1B-4B8A-B304-52D8D0C62293}") : public IUnknown
{
    virtual HRESULT Ping() = 0;
};

namespace inner {
// The macro accepts an id without braces, which CLSIDFromString refuses.
COM_INTERFACE(INamespaced, "0fc123c1-0cba-4326-91bb-b960e5e7e5c3") : public ISample{};
}  // namespace inner

// The id of the accepted rows below, written as fields: the first three groups are numbers, and
// the last two are eight single bytes, so AA2C becomes 0xAA, 0x2C.
constexpr GUID kLogin = {0x98C95EED, 0x1B86, 0x4BC2, {0xAA, 0x2C, 0x38, 0x4D, 0xF0, 0xFA, 0x6F, 0x65}};

struct ParseRow {
    const wchar_t* text;
    // Both parsing functions must give this same result.
    HRESULT expected;
};

TEST(GuidTest, TextParsesBracedInAnyCaseAndNothingElse)
{
    const ParseRow rows[] = {
        {L"{98C95EED-1B86-4BC2-AA2C-384DF0FA6F65}", S_OK},
        {L"{98c95eed-1b86-4bc2-aa2c-384df0fa6f65}", S_OK},
        {L"{98c95EED-1b86-4BC2-aA2c-384dF0fa6F65}", S_OK},
        {L"98C95EED-1B86-4BC2-AA2C-384DF0FA6F65", CO_E_CLASSSTRING},     // no braces
        {L"{98C95EED-1B86-4BC2-AA2C-384DF0FA6F65", CO_E_CLASSSTRING},    // unclosed
        {L"{98C95EED-1B86-4BC2-AA2C-384DF0FA6F6}", CO_E_CLASSSTRING},    // short
        {L"{98C95EED-1B86-4BC2-AA2C-384DF0FA6F655}", CO_E_CLASSSTRING},  // long
        {L"{98C95EED-1B86-4BC2-AA2C-384DF0FA6F6G}", CO_E_CLASSSTRING},   // not hex
        {L"{98C95EED+1B86-4BC2-AA2C-384DF0FA6F65}", CO_E_CLASSSTRING},   // wrong separator
        {L"{98C95EED-1B864-BC2-AA2C-384DF0FA6F65}", CO_E_CLASSSTRING},   // hyphen misplaced
        {L"{ 8C95EED-1B86-4BC2-AA2C-384DF0FA6F65}", CO_E_CLASSSTRING},
        {L"", CO_E_CLASSSTRING},
        {L"ZophLogin.ZophLogin", CO_E_CLASSSTRING},
    };
    for (const ParseRow& row : rows) {
        // Both outputs start as the null id, so a later match with kLogin must come from the
        // parse.
        CLSID clsid = GUID_NULL;
        IID iid = GUID_NULL;
        EXPECT_EQ(CLSIDFromString(row.text, &clsid), row.expected) << testing::PrintToString(std::wstring(row.text));
        EXPECT_EQ(IIDFromString(row.text, &iid), row.expected);
        // The outputs are compared just for accepted text; what a refusal leaves in them is not
        // pinned down.
        if (row.expected == S_OK) {
            EXPECT_TRUE(IsEqualGUID(clsid, kLogin));
            EXPECT_TRUE(iid == kLogin);
        }
    }
}

TEST(GuidTest, NullTextIsTheNullIdAndNullOutIsRefused)
{
    // Starts from another id to show that null text overwrites the output.
    CLSID clsid = kLogin;
    EXPECT_EQ(CLSIDFromString(nullptr, &clsid), S_OK);
    EXPECT_TRUE(clsid == CLSID_NULL);
    EXPECT_EQ(CLSIDFromString(L"{98C95EED-1B86-4BC2-AA2C-384DF0FA6F65}", nullptr), E_POINTER);
    EXPECT_EQ(IIDFromString(L"{98C95EED-1B86-4BC2-AA2C-384DF0FA6F65}", nullptr), E_POINTER);
}

TEST(GuidTest, TextIsBracedUpperCaseThirtyEightCharacters)
{
    const GUID lower = {0x0fc123c1, 0x0cba, 0x4326, {0x91, 0xbb, 0xb9, 0x60, 0xe5, 0xe7, 0xe5, 0xc3}};
    // 38 characters and the terminating NUL; the returned 39 counts the NUL too.
    OLECHAR text[39];
    ASSERT_EQ(StringFromGUID2(lower, text, 39), 39);
    EXPECT_EQ(std::wstring(text), L"{0FC123C1-0CBA-4326-91BB-B960E5E7E5C3}");
    EXPECT_EQ(StringFromGUID2(GUID_NULL, text, 39), 39);
    EXPECT_EQ(std::wstring(text), L"{00000000-0000-0000-0000-000000000000}");

    // One character too small: the call returns 0 and does not shorten the text.
    OLECHAR small[38];
    EXPECT_EQ(StringFromGUID2(lower, small, 38), 0);
    EXPECT_EQ(StringFromGUID2(lower, nullptr, 39), 0);

    GUID back{};
    // text still holds the null id, because the two refused calls were given other buffers.
    ASSERT_EQ(CLSIDFromString(text, &back), S_OK);
    EXPECT_TRUE(back == GUID_NULL);
}

TEST(GuidTest, InterfacesCarryTheirDeclaredIds)
{
    GUID sample{};
    ASSERT_EQ(IIDFromString(L"{2A363090-4F1B-4B8A-B304-52D8D0C62293}", &sample), S_OK);
    EXPECT_TRUE(__uuidof(ISample) == sample);
    // Declared in a namespace, lower-case text, unbraced.
    GUID namespaced{};
    ASSERT_EQ(IIDFromString(L"{0FC123C1-0CBA-4326-91BB-B960E5E7E5C3}", &namespaced), S_OK);
    // Equal ids show that neither the missing braces, the lower case nor the namespace changes the
    // value.
    EXPECT_TRUE(__uuidof(inner::INamespaced) == namespaced);
    // A derived interface has its own id, not its base's.
    EXPECT_FALSE(__uuidof(inner::INamespaced) == __uuidof(ISample));

    // The well-known system ids, checked through their text and so also for field and byte order.
    OLECHAR text[39];
    StringFromGUID2(IID_IUnknown, text, 39);
    EXPECT_EQ(std::wstring(text), L"{00000000-0000-0000-C000-000000000046}");
    StringFromGUID2(IID_IDispatch, text, 39);
    EXPECT_EQ(std::wstring(text), L"{00020400-0000-0000-C000-000000000046}");
    StringFromGUID2(IID_IClassFactory, text, 39);
    EXPECT_EQ(std::wstring(text), L"{00000001-0000-0000-C000-000000000046}");
}

TEST(GuidTest, ResultCodesHaveTheirWindowsValues)
{
    // HRESULT_FROM_WIN32 puts the code in the low 16 bits under 0x80070000, so 127 (0x7F) gives
    // 0x8007007F, while 0 stays S_OK.
    const struct {
        HRESULT code;
        uint32_t value;
    } rows[] = {
        {S_OK, 0x00000000},
        {S_FALSE, 0x00000001},
        {E_NOTIMPL, 0x80004001},
        {E_NOINTERFACE, 0x80004002},
        {E_POINTER, 0x80004003},
        {E_FAIL, 0x80004005},
        {E_UNEXPECTED, 0x8000FFFF},
        {E_OUTOFMEMORY, 0x8007000E},
        {E_INVALIDARG, 0x80070057},
        {CLASS_E_NOAGGREGATION, 0x80040110},
        {CLASS_E_CLASSNOTAVAILABLE, 0x80040111},
        {REGDB_E_CLASSNOTREG, 0x80040154},
        {CO_E_CLASSSTRING, 0x800401F3},
        {DISP_E_TYPEMISMATCH, 0x80020005},
        {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), 0x80070002},
        {HRESULT_FROM_WIN32(127), 0x8007007F},
        {HRESULT_FROM_WIN32(0), 0x00000000},
    };
    // HRESULT is signed, so failure codes are negative; the cast lets them be compared with the
    // unsigned table values.
    for (const auto& row : rows)
        EXPECT_EQ(static_cast<uint32_t>(row.code), row.value);
    // Success means that the top bit is clear, so S_FALSE passes SUCCEEDED; code that cares about
    // the difference must compare with S_OK.
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
    EXPECT_FALSE(FAILED(S_FALSE));
    EXPECT_TRUE(FAILED(E_POINTER));
}

}  // namespace
