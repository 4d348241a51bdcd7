// The settings store: values and lists that survive reopening, a file only
// its password opens, and the edges of lists.
#include "EngineHost.h"

#include "TestEnv.h"

#include "win32/clock.h"
#include "win32/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sodium.h>
#include <sqlcipher/sqlite3.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Exercises the settings store on a real file in the host's folder and checks it from two sides:
// through the interface and by opening the file with SQLCipher directly. Opened puts the password
// in the parameters and then opens the fixture's one path, so closing and reopening, or holding
// two objects at once, shows what has really reached the file. Raised turns an exception into a
// comparable pair, and Typed makes a value comparable together with its type. ReadDirectly and
// WriteDirectly bypass the engine to inspect or prepare the stored form. Refusal tests also
// compare the file before and after, since a refused Open must leave it untouched.
constexpr const char* kPassword = "Morvel_QuipsXN_1986";

class UserCfg : public ::testing::Test {
protected:
    std::string StorePath() const { return host.Folder() + "UCSystem.db"; }

    // Gives a store that is still closed. A null password means the parameter is never put, which
    // Open reports differently from a password that is wrong.
    IZophUserCfgPtr Store(const char* password = kPassword)
    {
        IZophUserCfgPtr store = host.Make<IZophUserCfg>(CLSID_ZophUserCfg);
        if (password != nullptr)
            store->GetParams()->PutValue("Password", password);
        return store;
    }
    // Open raises on failure, so a test using this ends at once if the store does not open. Where
    // there is no file yet, one is made. Calling it twice gives two independent objects on the
    // same file.
    IZophUserCfgPtr Opened(const char* password = kPassword)
    {
        IZophUserCfgPtr store = Store(password);
        store->Open(StorePath().c_str());
        return store;
    }

    // An absent list has count 0 and so comes back empty, the same as a cleared one.
    static std::vector<std::wstring> Items(IZophUserCfg* store, const char* list)
    {
        std::vector<std::wstring> items;
        const LONG count = store->GetListCount(list);
        for (LONG i = 0; i < count; ++i)
            items.emplace_back(store->GetListItem(list, i));
        return items;
    }

    // The failure an operation raises: its result and its description.
    static std::pair<HRESULT, std::wstring> Raised(const std::function<void()>& operation)
    {
        // Only _com_error is turned into a result; an exception of another type passes through and
        // fails the test.
        try {
            operation();
        } catch (const _com_error& error) {
            // The description is copied into a wstring here because the error object ends with the
            // handler.
            return {error.Error(), std::wstring(error.Description())};
        }
        // S_OK with an empty text stands for "did not raise", so tables can list successes and
        // failures in one column.
        return {S_OK, std::wstring()};
    }

    // A hash of the store's password as the earlier engine made it, at
    // that cost.
    static std::string Hash(unsigned long long passes, size_t memory)
    {
        // sodium_init gives 0 the first time, 1 when it has already run and -1 on failure, so
        // anything from 0 up will do.
        EXPECT_GE(sodium_init(), 0);
        char hash[crypto_pwhash_STRBYTES];
        // The result is a terminated text holding the algorithm, its cost, a random salt and the
        // hash. Two calls with one password therefore give different texts, and the cost can be
        // edited in place.
        EXPECT_EQ(crypto_pwhash_str(hash, kPassword, std::strlen(kPassword), passes, memory), 0);
        return hash;
    }

    // The store file as the login side's engine wrote it, unencrypted: its
    // tables, its tag, `hash`, a value and a list.
    void MakeUnencryptedStore(const std::string& hash) const
    {
        ::unlink(StorePath().c_str());
        sqlite3* db = nullptr;
        // Creates the file anew. The old one has to be gone first, because the cost test calls
        // this repeatedly and CREATE TABLE fails where the table exists.
        ASSERT_EQ(sqlite3_open(StorePath().c_str(), &db), SQLITE_OK);
        // The hash is joined into the statement as it is, which works because its encoding
        // contains no quote. Names and texts are cast to BLOB because SQLite never treats a TEXT
        // and a BLOB as equal, so a lookup by blob would miss a name stored as text.
        const std::string made =
            std::string("CREATE TABLE store_info(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                        "CREATE TABLE store_values(name BLOB PRIMARY KEY, text BLOB NOT NULL);"
                        "CREATE TABLE list_items(list BLOB NOT NULL, position INTEGER NOT NULL, text BLOB NOT NULL);"
                        "CREATE INDEX list_items_position ON list_items(list, position);"
                        "INSERT INTO store_info(key, value) VALUES('format', 'zoph-usercfg 1'), ('password', '") +
            hash +
            "');"
            "INSERT INTO store_values(name, text) VALUES(CAST('AutoLogin' AS BLOB), CAST('1' AS BLOB));"
            "INSERT INTO list_items(list, position, text) VALUES(CAST('HistoryNumber' AS BLOB), 0, "
            "CAST('13800000001' AS BLOB));";
        EXPECT_EQ(sqlite3_exec(db, made.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    // Owns the folder the stores live in; the store objects are locals of the tests and are
    // released before it.
    EngineHost host;
};

// The first column of every row a statement gives, read from a store file
// as another program would: with the key, or none (plain SQLite).
// Whether the file read at all.
bool ReadDirectly(const std::string& path, const char* key, const char* sql, std::vector<std::string>& rows)
{
    // Opened read-only so that looking cannot create or alter the file. The rows are appended to
    // the caller's vector, and a file that does not read adds none.
    sqlite3* db = nullptr;
    // sqlite3_key only sets the key and succeeds even with a wrong one. Whether it fits shows when
    // the first statement reads a page, so the answer depends on sqlite3_exec below.
    bool read = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
                (key == nullptr || sqlite3_key(db, key, static_cast<int>(std::strlen(key))) == SQLITE_OK);
    read = read && sqlite3_exec(
                       db, sql,
                       [](void* out, int, char** values, char**) {
                           // A NULL column arrives as a null pointer, from which a string cannot
                           // be built, so it becomes an empty text. The callback returns 0 because
                           // any other value stops the query.
                           static_cast<std::vector<std::string>*>(out)->emplace_back(values[0] != nullptr ? values[0] : "");
                           return 0;
                       },
                       &rows, nullptr) == SQLITE_OK;
    // Reached on failure too: SQLite normally hands out a handle even when opening fails, and it
    // has to be closed all the same.
    sqlite3_close(db);
    return read;
}

// Statements run on a store file as another program would, with the key.
void WriteDirectly(const std::string& path, const char* key, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The key must be set before the first statement, or SQLCipher would try to read the encrypted
    // pages as plain ones.
    EXPECT_EQ(sqlite3_key(db, key, static_cast<int>(std::strlen(key))), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A value as its type and text, to compare.
std::wstring Typed(const VARIANT& value)
{
    // Type number and text are joined: the long 80 gives "3:80" and the text 80 gives "8:80", so
    // equal digits of different types do not match. An empty value gives "0:", and one that cannot
    // become text gives "vt" and its type number.
    _variant_t text;
    if (value.vt != VT_EMPTY && FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)))
        return L"vt" + std::to_wstring(value.vt);
    return std::to_wstring(value.vt) + L":" + (value.vt == VT_EMPTY ? L"" : std::wstring(text.bstrVal));
}

}  // namespace

TEST_F(UserCfg, AStoreMadeAfreshTakesTheScriptsSeedAndAnExistingOneDoesNot)
{
    zoph::script::Script script;
    std::vector<std::string> problems;
    // A store-list line is a list name followed by its items, so the Demo line gives a list of
    // three. The non-ASCII line checks that the script is read as UTF-8.
    ASSERT_TRUE(zoph::script::ParseScript("store-value CurrentNumber 13800000000\n"
                                          "store-value 名字 服务器\n"
                                          "store-list ServerList Demo\n"
                                          "store-list Demo 192.0.2.10 5060 0\n",
                                          script, problems));
    // Applied before the first Open, because the seed is taken when the file is made.
    zoph::script::Apply(script);
    {
        IZophUserCfgPtr store = Opened();
        EXPECT_EQ(std::wstring(store->GetValueStr("CurrentNumber", "")), L"13800000000");
        EXPECT_EQ(std::wstring(store->GetValueStr(L"名字", L"")), L"服务器");
        EXPECT_EQ(Items(store, "ServerList"), std::vector<std::wstring>{L"Demo"});
        EXPECT_EQ(Items(store, "Demo"), (std::vector<std::wstring>{L"192.0.2.10", L"5060", L"0"}));
        // Both kinds of seed are changed, a value overwritten and a list emptied. Were the seed
        // applied again on reopening, the old number and the Demo entry would be back.
        store->SetValue("CurrentNumber", "13900000000");
        store->ClearList("ServerList");
        store->Close();
    }
    IZophUserCfgPtr store = Opened();
    EXPECT_EQ(std::wstring(store->GetValueStr("CurrentNumber", "")), L"13900000000");
    EXPECT_TRUE(Items(store, "ServerList").empty());
}

TEST_F(UserCfg, ValuesAndListsSurviveReopening)
{
    {
        IZophUserCfgPtr store = Opened();
        EXPECT_NE(store->IsOpen(), VARIANT_FALSE);
        store->SetValue("AutoLogin", "1");
        store->SetValue("CurrentNumber", "13800000001");
        store->SetValue(L"密码", L"口令");
        store->SetValue(L"שם", L"Köln Ñandú Łódź Ångström");
        store->InsertListItem("HistoryNumber", "13800000001", 0);
        store->InsertListItem("HistoryNumber", "13900000002", 1);
        // Index 0 of a list that does not exist yet: setting at the end appends. The name is also
        // that of a value above, to show that the two do not collide.
        store->SetListItem("CurrentNumber", 0, "13900000002");
        store->Flush();
        store->Close();
        EXPECT_EQ(store->IsOpen(), VARIANT_FALSE);
    }
    IZophUserCfgPtr store = Opened();
    EXPECT_EQ(std::wstring(store->GetValueStr("AutoLogin", "")), L"1");
    EXPECT_EQ(std::wstring(store->GetValueStr(L"密码", L"")), L"口令");
    EXPECT_EQ(std::wstring(store->GetValueStr(L"שם", L"")), L"Köln Ñandú Łódź Ångström");
    EXPECT_EQ(std::wstring(store->GetValueStr("Missing", "fallback")), L"fallback");
    // A value and a list of one name are two entries.
    EXPECT_EQ(std::wstring(store->GetValueStr("CurrentNumber", "")), L"13800000001");
    EXPECT_EQ(Items(store, "CurrentNumber"), std::vector<std::wstring>{L"13900000002"});
    EXPECT_EQ(Items(store, "HistoryNumber"), (std::vector<std::wstring>{L"13800000001", L"13900000002"}));

    // Texts are kept as UTF-8, encrypted: neither they nor the password are
    // in the file, and without the key it does not read.
    store->Close();
    std::vector<std::string> names;
    // The name is found through the key as UTF-8 bytes, which proves the stored form. The raw
    // search below then proves that the same bytes are not visible in the file, as they would be
    // in a plain SQLite file.
    ASSERT_TRUE(ReadDirectly(StorePath(), kPassword, "SELECT name FROM store_values", names));
    EXPECT_NE(std::find(names.begin(), names.end(), "密码"), names.end());
    const std::string file = testenv::ReadFile(StorePath());
    EXPECT_EQ(file.find("密码"), std::string::npos);
    EXPECT_EQ(file.find("13900000002"), std::string::npos);
    EXPECT_EQ(file.find(kPassword), std::string::npos);
    std::vector<std::string> ignored;
    // Even the schema table is unreadable without the key, so this does not depend on what the
    // store holds.
    EXPECT_FALSE(ReadDirectly(StorePath(), nullptr, "SELECT name FROM sqlite_master", ignored));
}

// A store an earlier client wrote, its names and texts in its code page 936
// (the server "总部 Café", the value "备注"), reads right; from its first
// opening on its texts are UTF-8 in the file. Bytes that are no text of
// that code page stay as they were.
TEST_F(UserCfg, AStoreOfAnEarlierClientReadsRightAndBecomesUtf8)
{
    // Works on a copy, since opening rewrites the texts and the kept sample must stay in its
    // earlier form for later runs.
    testenv::WriteFile(StorePath(), testenv::ReadFile(std::string(EARLIER_RUN_DIR) + "/UCSystem.db"));
    // Planted before the first opening so that the conversion meets bytes it cannot decode. They
    // must neither be changed nor keep the store from opening.
    WriteDirectly(StorePath(), kPassword,
                  "INSERT INTO store_values(name, text) VALUES(CAST('raw' AS BLOB), X'FFFE41');");
    // The first pass reads the old form and converts it. The second would show garbled names if
    // texts that are already UTF-8 were converted once more.
    for (const char* opening : {"first", "second"}) {
        SCOPED_TRACE(opening);
        IZophUserCfgPtr store = Opened();
        EXPECT_EQ(Items(store, "ServerList"), std::vector<std::wstring>{L"总部 Café"});
        EXPECT_EQ(Items(store, "DefaultLoginServer"), std::vector<std::wstring>{L"总部 Café"});
        EXPECT_EQ(Items(store, "总部 Café").at(0), L"192.0.2.10");
        EXPECT_EQ(std::wstring(store->GetValueStr(L"备注", L"")), L"会议室 Café");
        EXPECT_EQ(Items(store, "HistoryNumber"), (std::vector<std::wstring>{L"1001", L"13800000000"}));
        store->Close();
    }
    std::vector<std::string> lists;
    // The list is looked up by an item in plain ASCII, whose bytes are the same in both encodings,
    // so the query does not presume the encoding of the name it is checking.
    ASSERT_TRUE(ReadDirectly(StorePath(), kPassword,
                             "SELECT DISTINCT list FROM list_items WHERE text = CAST('192.0.2.10' AS BLOB)", lists));
    EXPECT_EQ(lists, std::vector<std::string>{"总部 Café"});
    std::vector<std::string> raw;
    // Read as hex, because these bytes are no valid text and comparing them as text could hide a
    // change.
    ASSERT_TRUE(ReadDirectly(StorePath(), kPassword,
                             "SELECT hex(text) FROM store_values WHERE name = CAST('raw' AS BLOB)", raw));
    EXPECT_EQ(raw, std::vector<std::string>{"FFFE41"});
}

TEST_F(UserCfg, ANewStoreIsPrivateToTheUser)
{
    // The temporary object is released at the end of the statement; the file it made stays.
    Opened();
    struct stat info {};
    ASSERT_EQ(::stat(StorePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(UserCfg, OnlyItsOwnPasswordOpensAStoreAndTheErrorNeverShowsIt)
{
    Opened()->SetValue("AutoLogin", "1");
    // The first is the right password with its last digit changed, so a near miss must fail like
    // any other.
    for (const char* wrong : {"Morvel_QuipsXN_1987", "", "wrong-password-xyz"}) {
        SCOPED_TRACE(wrong);
        IZophUserCfgPtr store = Store(wrong);
        const auto [hr, description] = Raised([&] { store->Open(StorePath().c_str()); });
        EXPECT_EQ(hr, ZOPH_E_STORE_UNREADABLE);
        // The same fixed text for each wrong password, so what was tried never appears in the
        // message.
        EXPECT_EQ(description, L"the password does not open the settings store");
        // A refused Open leaves the object closed, not half open.
        EXPECT_EQ(store->IsOpen(), VARIANT_FALSE);
    }
    // The failed attempts have not harmed the file: the right password still finds the value.
    EXPECT_EQ(std::wstring(Opened()->GetValueStr("AutoLogin", "")), L"1");

    IZophUserCfgPtr without = Store(nullptr);
    const auto [hr, description] = Raised([&] { without->Open(StorePath().c_str()); });
    // A missing password is the caller's mistake and has its own result, unlike a password that
    // does not fit.
    EXPECT_EQ(hr, E_INVALIDARG);
    EXPECT_EQ(description, L"no password was given in the parameter \"Password\"");
}

TEST_F(UserCfg, AFileThatIsNoSettingsStoreIsRefused)
{
    testenv::WriteFile(StorePath(), "[SERVER]\r\nServerIp=10.0.0.1\r\n");
    IZophUserCfgPtr store = Store();
    // The pair is compared whole, so the text has to be right as well: this is not taken for a
    // wrong password.
    EXPECT_EQ(Raised([&] { store->Open(StorePath().c_str()); }),
              std::make_pair(ZOPH_E_STORE_UNREADABLE, std::wstring(L"the file is not a settings store")));
    // The refused file is neither overwritten nor turned into a store.
    EXPECT_EQ(testenv::ReadFile(StorePath()), "[SERVER]\r\nServerIp=10.0.0.1\r\n");

    const std::string other = host.Folder() + "other.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE notes(text TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // The same object is used again after its failed Open and gets the verdict on the new file,
    // not the E_UNEXPECTED of a store already open.
    EXPECT_EQ(Raised([&] { store->Open(other.c_str()); }),
              std::make_pair(ZOPH_E_STORE_UNREADABLE, std::wstring(L"the file is not a settings store")));
}

TEST_F(UserCfg, AnEmptyFileLeftBehindIsMadeANewStore)
{
    // A file of no bytes counts as no store yet, unlike a file with foreign content, which is
    // refused.
    testenv::WriteFile(StorePath(), "");
    IZophUserCfgPtr store = Opened();
    store->SetValue("AutoLogin", "1");
    struct stat info {};
    ASSERT_EQ(::stat(StorePath().c_str(), &info), 0);
    // Checked again here because the file existed before the engine opened it, so its mode did not
    // come from the engine creating it.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(UserCfg, EveryWriteIsOnDiskWhenItReturns)
{
    IZophUserCfgPtr writer = Opened();
    writer->SetValue("AutoSD", "1");
    writer->SetListItem("ServerList", 0, "Default");
    // A second object opened while the writer is still open, with neither Flush nor Close before
    // it, so it sees only what the writes themselves have put in the file.
    IZophUserCfgPtr reader = Opened();
    EXPECT_EQ(std::wstring(reader->GetValueStr("AutoSD", "")), L"1");
    EXPECT_EQ(Items(reader, "ServerList"), std::vector<std::wstring>{L"Default"});
}

TEST_F(UserCfg, NamesAndTextsAreDataNeverStatements)
{
    IZophUserCfgPtr store = Opened();
    // Pasted into a statement, this would end the quoted text and drop the table of values. It is
    // used as a value's name, a list's name and an item, so each of those paths is covered.
    const char* hostile = "x'); DROP TABLE store_values; --";
    store->SetValue("kept", "yes");
    store->SetValue(hostile, "a'b\"c");
    store->InsertListItem(hostile, hostile, 0);
    EXPECT_EQ(std::wstring(store->GetValueStr(hostile, "")), L"a'b\"c");
    // Also shows that the table itself is still there.
    EXPECT_EQ(std::wstring(store->GetValueStr("kept", "")), L"yes");
    EXPECT_EQ(Items(store, hostile), std::vector<std::wstring>{win32::WideFromUtf8(hostile)});
}

TEST_F(UserCfg, ListEdges)
{
    using Items3 = std::vector<std::wstring>;
    // Each operation starts from a, b, c, so the valid indexes are 0 to 2 and the end is 3.
    // Reading or deleting at or past the end is quietly accepted, while inserting past it is
    // refused. Setting past the end fills the gap: index 5 adds blanks at 3 and 4. Negative
    // indexes are refused everywhere, and so is setting at 65536.
    const struct {
        const char* name;
        std::function<void(IZophUserCfg*)> operation;
        HRESULT raised;
        // Filled in for refused operations too, where it must equal the starting list: a call that
        // raises changes nothing.
        Items3 after;
    } rows[] = {
        {"read past the end", [](IZophUserCfg* s) { EXPECT_EQ(std::wstring(s->GetListItem("L", 3)), L""); }, S_OK,
         {L"a", L"b", L"c"}},
        {"read before the start", [](IZophUserCfg* s) { s->GetListItem("L", -1); }, E_INVALIDARG,
         {L"a", L"b", L"c"}},
        {"set inside", [](IZophUserCfg* s) { s->SetListItem("L", 1, "x"); }, S_OK, {L"a", L"x", L"c"}},
        {"set at the end", [](IZophUserCfg* s) { s->SetListItem("L", 3, "x"); }, S_OK, {L"a", L"b", L"c", L"x"}},
        {"set past the end", [](IZophUserCfg* s) { s->SetListItem("L", 5, "x"); }, S_OK,
         {L"a", L"b", L"c", L"", L"", L"x"}},
        {"set before the start", [](IZophUserCfg* s) { s->SetListItem("L", -1, "x"); }, E_INVALIDARG,
         {L"a", L"b", L"c"}},
        {"set beyond any list", [](IZophUserCfg* s) { s->SetListItem("L", 65536, "x"); }, E_INVALIDARG,
         {L"a", L"b", L"c"}},
        {"insert first", [](IZophUserCfg* s) { s->InsertListItem("L", "x", 0); }, S_OK, {L"x", L"a", L"b", L"c"}},
        {"insert inside", [](IZophUserCfg* s) { s->InsertListItem("L", "x", 2); }, S_OK, {L"a", L"b", L"x", L"c"}},
        {"insert last", [](IZophUserCfg* s) { s->InsertListItem("L", "x", 3); }, S_OK, {L"a", L"b", L"c", L"x"}},
        {"insert past the end", [](IZophUserCfg* s) { s->InsertListItem("L", "x", 4); }, E_INVALIDARG,
         {L"a", L"b", L"c"}},
        {"insert before the start", [](IZophUserCfg* s) { s->InsertListItem("L", "x", -1); }, E_INVALIDARG,
         {L"a", L"b", L"c"}},
        {"delete first", [](IZophUserCfg* s) { s->DeleteListItem("L", 0); }, S_OK, {L"b", L"c"}},
        {"delete last", [](IZophUserCfg* s) { s->DeleteListItem("L", 2); }, S_OK, {L"a", L"b"}},
        {"delete past the end", [](IZophUserCfg* s) { s->DeleteListItem("L", 3); }, S_OK, {L"a", L"b", L"c"}},
        {"delete before the start", [](IZophUserCfg* s) { s->DeleteListItem("L", -1); }, E_INVALIDARG,
         {L"a", L"b", L"c"}},
        {"clear", [](IZophUserCfg* s) { s->ClearList("L"); }, S_OK, {}},
        {"another list", [](IZophUserCfg* s) { s->SetListItem("M", 0, "m"); }, S_OK, {L"a", L"b", L"c"}},
    };
    IZophUserCfgPtr store = Opened();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // All rows share one store, so the list is rebuilt each time. The count serves as the
        // insert position, which appends.
        store->ClearList("L");
        for (const char* item : {"a", "b", "c"})
            store->InsertListItem("L", item, store->GetListCount("L"));
        // Only the result is compared; the wording of these errors is left open.
        EXPECT_EQ(Raised([&] { row.operation(store); }).first, row.raised);
        EXPECT_EQ(Items(store, "L"), row.after);
    }
    // A list that was never written behaves as an empty one for counting, reading and clearing, so
    // callers need not ask whether it exists.
    EXPECT_EQ(store->GetListCount("Absent"), 0);
    EXPECT_EQ(std::wstring(store->GetListItem("Absent", 0)), L"");
    store->ClearList("Absent");
}

TEST_F(UserCfg, EveryCallOnAClosedStoreRaises)
{
    IZophUserCfgPtr store = Store();
    // Flush and Close are among them: closing a store that is not open is an error, not a harmless
    // repeat.
    const std::function<void()> calls[] = {
        [&] { store->GetValueStr("a", ""); },      [&] { store->SetValue("a", "b"); },
        [&] { store->InsertListItem("l", "a", 0); }, [&] { store->DeleteListItem("l", 0); },
        [&] { store->ClearList("l"); },            [&] { store->GetListItem("l", 0); },
        [&] { store->SetListItem("l", 0, "a"); },  [&] { store->GetListCount("l"); },
        [&] { store->Flush(); },                   [&] { store->Close(); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(Raised(call), std::make_pair(E_UNEXPECTED, std::wstring(L"the settings store is not open")));
    // IsOpen is the one question a closed store answers without raising.
    EXPECT_EQ(store->IsOpen(), VARIANT_FALSE);
    store->Open(StorePath().c_str());
    // The reverse case: a store must be closed before it can be opened again.
    EXPECT_EQ(Raised([&] { store->Open(StorePath().c_str()); }).first, E_UNEXPECTED);
}

TEST_F(UserCfg, OperationsSitInTheirSlots)
{
    IZophUserCfgPtr store = Store();
    IZophUserCfg* raw = store;
    // A COM object starts with a pointer to its table of functions. Calling by index fixes the
    // binary layout, so adding or moving an interface method fails here even if callers of the
    // names still compile.
    void** table = *reinterpret_cast<void***>(raw);
    auto slot = [&](int index) { return table[index]; };

    IZophAttrList* params = nullptr;
    // Raw slots take the object as their first argument, return an HRESULT instead of raising and
    // deliver results through a last pointer argument. The argument types in the cast must match
    // the method, as the compiler cannot check them.
    ASSERT_EQ(reinterpret_cast<HRESULT (*)(IZophUserCfg*, IZophAttrList**)>(slot(7))(raw, &params), S_OK);
    EXPECT_EQ(params, store->GetParams().GetInterfacePtr());
    // The raw call hands over a reference of its own, which no smart pointer releases for us.
    params->Release();
    _bstr_t path(StorePath().c_str());
    ASSERT_EQ(reinterpret_cast<HRESULT (*)(IZophUserCfg*, BSTR)>(slot(11))(raw, path), S_OK);
    VARIANT_BOOL open = VARIANT_FALSE;
    ASSERT_EQ(reinterpret_cast<HRESULT (*)(IZophUserCfg*, VARIANT_BOOL*)>(slot(13))(raw, &open), S_OK);
    EXPECT_NE(open, VARIANT_FALSE);
    _bstr_t name("n"), text("t"), list("l"), empty("");
    ASSERT_EQ(reinterpret_cast<HRESULT (*)(IZophUserCfg*, BSTR, BSTR)>(slot(19))(raw, name, text), S_OK);
    BSTR out = nullptr;
    ASSERT_EQ(reinterpret_cast<HRESULT (*)(IZophUserCfg*, BSTR, BSTR, BSTR*)>(slot(18))(raw, name, empty, &out), S_OK);
    // The false makes _bstr_t take over the string without copying it, so the BSTR the call
    // allocated is freed exactly once.
    EXPECT_EQ(_bstr_t(out, false), _bstr_t("t"));
    _variant_t number(7L);
    // Puts a number under the name that just held a text, so the read below also shows that the
    // later type wins.
    ASSERT_EQ(reinterpret_cast<HRESULT (*)(IZophUserCfg*, BSTR, VARIANT)>(slot(21))(raw, name, number), S_OK);
    VARIANT value;
    VariantInit(&value);
    ASSERT_EQ(reinterpret_cast<HRESULT (*)(IZophUserCfg*, BSTR, VARIANT*)>(slot(20))(raw, name, &value), S_OK);
    // Takes over the variant without a copy, like the string above.
    EXPECT_EQ(Typed(_variant_t(value, false)), Typed(_variant_t(7L)));
    ASSERT_EQ(reinterpret_cast<HRESULT (*)(IZophUserCfg*, BSTR, BSTR, LONG)>(slot(23))(raw, list, text, 0), S_OK);
    // The list has one item, so setting index 1 appends a second, which the count of 2 confirms.
    ASSERT_EQ(reinterpret_cast<HRESULT (*)(IZophUserCfg*, BSTR, LONG, BSTR)>(slot(27))(raw, list, 1, text), S_OK);
    ASSERT_EQ(reinterpret_cast<HRESULT (*)(IZophUserCfg*, BSTR, LONG, BSTR*)>(slot(26))(raw, list, 1, &out), S_OK);
    EXPECT_EQ(_bstr_t(out, false), _bstr_t("t"));
    LONG count = 0;
    ASSERT_EQ(reinterpret_cast<HRESULT (*)(IZophUserCfg*, BSTR, LONG*)>(slot(30))(raw, list, &count), S_OK);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(reinterpret_cast<HRESULT (*)(IZophUserCfg*, BSTR, LONG)>(slot(24))(raw, list, 0), S_OK);
    EXPECT_EQ(store->GetListCount("l"), 1);
    ASSERT_EQ(reinterpret_cast<HRESULT (*)(IZophUserCfg*, BSTR)>(slot(25))(raw, list), S_OK);
    EXPECT_EQ(store->GetListCount("l"), 0);
    EXPECT_EQ(reinterpret_cast<HRESULT (*)(IZophUserCfg*)>(slot(38))(raw), S_OK);
    // A change begun, committed; one begun, undone.
    ASSERT_EQ(reinterpret_cast<HRESULT (*)(IZophUserCfg*)>(slot(14))(raw), S_OK);
    // Named calls between the raw ones work on the same object, so they fall inside the change
    // begun through the slot.
    store->SetValue("n", "kept");
    ASSERT_EQ(reinterpret_cast<HRESULT (*)(IZophUserCfg*)>(slot(15))(raw), S_OK);
    ASSERT_EQ(reinterpret_cast<HRESULT (*)(IZophUserCfg*)>(slot(14))(raw), S_OK);
    store->SetValue("n", "undone");
    ASSERT_EQ(reinterpret_cast<HRESULT (*)(IZophUserCfg*)>(slot(16))(raw), S_OK);
    // The second change was undone, which brings back the text of the committed one and not the
    // number put earlier.
    EXPECT_EQ(std::wstring(store->GetValueStr("n", "")), L"kept");
    EXPECT_EQ(reinterpret_cast<HRESULT (*)(IZophUserCfg*)>(slot(12))(raw), S_OK);
    EXPECT_EQ(store->IsOpen(), VARIANT_FALSE);
    // Together with the slots called above these cover 7 to 38 without a gap. They must exist and
    // answer E_NOTIMPL, since leaving one out would shift the slots after it.
    for (int reserved : {8, 9, 10, 17, 22, 28, 29, 31, 32, 33, 34, 35, 36, 37})
        EXPECT_EQ(reinterpret_cast<HRESULT (*)(IZophUserCfg*)>(slot(reserved))(raw), E_NOTIMPL) << reserved;
}

TEST_F(UserCfg, AValueReadsBackWithTheTypeItWasPutWith)
{
    // One value for each of several variant types, including a negative short and a fraction,
    // where a store keeping only text would lose the type.
    const struct {
        const char* name;
        _variant_t put;
    } rows[] = {
        {"SpeakerVolume", _variant_t(80L)},
        {"Small", _variant_t(static_cast<short>(-3))},
        {"Real", _variant_t(2.5)},
        {"Truth", _variant_t(true)},
        {"Text", _variant_t(L"口令")},
    };
    {
        IZophUserCfgPtr store = Opened();
        for (const auto& row : rows)
            store->PutValue(row.name, row.put);
        // Closed and reopened so that the types come from the file and not from memory.
        store->Close();
    }
    IZophUserCfgPtr store = Opened();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const _variant_t read = store->GetValue(row.name);
        EXPECT_EQ(Typed(read), Typed(row.put));
    }
    // The text form of a number stays available, so a caller that only knows texts can read what
    // another put as a long.
    EXPECT_EQ(std::wstring(store->GetValueStr("SpeakerVolume", "")), L"80");
    // Absence shows as VT_EMPTY, which callers can tell from an empty text.
    EXPECT_EQ(store->GetValue("Absent").vt, VT_EMPTY);

    // A text set over a number is a text again; the call logic turns it.
    store->SetValue("CallType", "1");
    // PutValue with a text over a stored number must also remove the number, or GetValue could
    // still answer with the old 80.
    store->PutValue("SpeakerVolume", _variant_t(L"90"));
    for (const char* name : {"CallType", "SpeakerVolume"}) {
        _variant_t read = store->GetValue(name);
        EXPECT_EQ(read.vt, VT_BSTR) << name;
        // Converts in place and raises if the text is no number, so a bad text would end the test
        // here.
        read.ChangeType(VT_I4);
        EXPECT_GT(read.lVal, 0) << name;
    }
}

TEST_F(UserCfg, AValueOfAnotherTypeIsRefusedAndChangesNothing)
{
    IZophUserCfgPtr store = Opened();
    store->PutValue("Kept", _variant_t(5L));
    _variant_t object;
    // A type with no stored form. The pointer is null so that the variant has nothing to release
    // when it is destroyed.
    object.vt = VT_UNKNOWN;
    object.punkVal = nullptr;
    EXPECT_EQ(Raised([&] { store->PutValue("Kept", object); }).first, E_INVALIDARG);
    // The refusal comes before the old value is touched.
    EXPECT_EQ(Typed(store->GetValue("Kept")), Typed(_variant_t(5L)));
    // This temporary store was never opened, so its state is reported even though the file holds
    // the name.
    EXPECT_EQ(Raised([&] { Store()->GetValue("Kept"); }),
              std::make_pair(E_UNEXPECTED, std::wstring(L"the settings store is not open")));
}

TEST_F(UserCfg, ALoginStoreOfTheUnencryptedFormIsEncryptedOnceWithEverythingItHeld)
{
    // The file as the login side's engine wrote it: its tables, its tag and
    // the salted hash of its password, a value and a list.
    MakeUnencryptedStore(Hash(crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE));
    // Taken as bytes, so that even a rewrite with equal content in a different layout would be
    // noticed below.
    const std::string before = testenv::ReadFile(StorePath());

    // Another password opens nothing and changes nothing.
    EXPECT_EQ(Raised([&] { Store("Morvel_QuipsXN_1987")->Open(StorePath().c_str()); }),
              std::make_pair(ZOPH_E_STORE_UNREADABLE, std::wstring(L"the password does not open the settings store")));
    // The password has to be checked against the hash before the rewriting starts; otherwise a
    // wrong one could become the new key.
    EXPECT_EQ(testenv::ReadFile(StorePath()), before);

    // The first opening checks the hash and encrypts the file; the second opens the encrypted
    // result with the same password. Both must give the same contents.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        IZophUserCfgPtr store = Opened();
        EXPECT_EQ(std::wstring(store->GetValueStr("AutoLogin", "")), L"1");
        EXPECT_EQ(Typed(store->GetValue("AutoLogin")), Typed(_variant_t(L"1")));
        // A value the old store never had reads as empty, although that form has no table of
        // numbers to look in.
        EXPECT_EQ(Typed(store->GetValue("SpeakerVolume")), Typed(_variant_t()));
        EXPECT_EQ(Items(store, "HistoryNumber"), std::vector<std::wstring>{L"13800000001"});
        store->Close();
    }
    // Encrypted now: unreadable without the key, its hash gone (its texts
    // marked UTF-8), the rewriting's own file gone too.
    std::vector<std::string> rows;
    EXPECT_FALSE(ReadDirectly(StorePath(), nullptr, "SELECT name FROM sqlite_master", rows));
    // The same vector serves again because the failed read above added nothing to it.
    ASSERT_TRUE(ReadDirectly(StorePath(), kPassword, "SELECT key FROM store_info ORDER BY key", rows));
    // The "password" row is gone, since the key now does its work, and "texts" has joined
    // "format".
    EXPECT_EQ(rows, (std::vector<std::string>{"format", "texts"}));
    EXPECT_FALSE(testenv::FileExists(StorePath() + "-encrypting"));
    EXPECT_EQ(Raised([&] { Store("Morvel_QuipsXN_1987")->Open(StorePath().c_str()); }).first,
              ZOPH_E_STORE_UNREADABLE);
    // Every store closed: no file of the process is the store or the plain
    // file the rewriting replaced.
    for (const std::filesystem::directory_entry& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        // The links under /proc/self/fd can vanish while they are read, so the overload with an
        // error code is used and a failed one gives an empty path.
        std::error_code ignored;
        const std::string target = std::filesystem::read_symlink(fd.path(), ignored).string();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. It therefore also catches files whose names begin with the store's path, such as
        // the "-encrypting" one or a deleted file with a suffix.
        EXPECT_NE(target.rfind(StorePath(), 0), 0u) << target << " is still open";
    }
}

TEST_F(UserCfg, AHashThatWouldCostMoreThanTheEngineEverSpendsIsRefusedAtOnce)
{
    const std::string made = Hash(crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    // Finds the cost section, from "$m=" up to the next dollar sign, so that it alone can be
    // replaced while salt and hash stay.
    const size_t costAt = made.find("$m=");
    const size_t costEnd = made.find('$', costAt + 1);
    ASSERT_NE(costEnd, std::string::npos);
    // The interactive cost is m=65536, t=2, p=1. Each row raises one figure and keeps the other
    // two: 4000000 passes, 4194304 KiB or 4 GiB of memory, then 4 lanes. The figures come from the
    // file, so they must be judged before any hashing is done with them.
    for (const char* cost : {"$m=65536,t=4000000,p=1", "$m=4194304,t=2,p=1", "$m=65536,t=2,p=4"}) {
        SCOPED_TRACE(cost);
        MakeUnencryptedStore(made.substr(0, costAt) + cost + made.substr(costEnd));
        const std::string before = testenv::ReadFile(StorePath());
        IZophUserCfgPtr store = Store();
        EXPECT_EQ(Raised([&] { store->Open(StorePath().c_str()); }).first, ZOPH_E_STORE_UNREADABLE);
        // Refused without being rewritten, as with a wrong password.
        EXPECT_EQ(testenv::ReadFile(StorePath()), before);
    }
}

TEST_F(UserCfg, AStoreOfTextsOnlyKeepsTheLoginStoresFormat)
{
    {
        IZophUserCfgPtr store = Opened();
        store->SetValue("AutoLogin", "1");
        store->InsertListItem("HistoryNumber", "13800000001", 0);
        store->Close();
    }
    // Exactly the tables a login store has always had: the engine adds
    // its table of numbers only when a number is first put.
    std::vector<std::string> tables;
    // Asks for tables only, since sqlite_master lists indexes as well. The three names are those
    // MakeUnencryptedStore creates.
    ASSERT_TRUE(ReadDirectly(StorePath(), kPassword,
                             "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", tables));
    EXPECT_EQ(tables, (std::vector<std::string>{"list_items", "store_info", "store_values"}));

    IZophUserCfgPtr store = Opened();
    EXPECT_EQ(std::wstring(store->GetValueStr("AutoLogin", "")), L"1");
    EXPECT_EQ(Typed(store->GetValue("AutoLogin")), Typed(_variant_t(L"1")));
    // The first number put into a file that has only the text tables, so the table of numbers has
    // to be made during this call. The texts and lists must still read afterwards.
    store->PutValue("MicroVolume", _variant_t(40L));
    EXPECT_EQ(Typed(store->GetValue("MicroVolume")), Typed(_variant_t(40L)));
    EXPECT_EQ(Items(store, "HistoryNumber"), std::vector<std::wstring>{L"13800000001"});
}

TEST_F(UserCfg, AFileThatIsNoStoreOfItsOwnIsRefusedAsUnreadableAndLeftAsItWas)
{
    const std::string other = host.Folder() + "other.db";
    // Closes the store before returning, so that the file is complete when it is linked to, cut or
    // compared.
    auto makeStore = [&](const std::string& path, const char* password) {
        IZophUserCfgPtr store = Store(password);
        store->Open(path.c_str());
        store->SetValue("AutoLogin", "1");
        store->Close();
    };
    const struct {
        const char* name;
        std::function<void()> make;
    } rows[] = {
        {"a link to a store", [&] {
             makeStore(other, kPassword);
             // The target is a sound store with the right password, so it is the link itself that
             // gets this row refused.
             ASSERT_EQ(::symlink(other.c_str(), StorePath().c_str()), 0);
         }},
        {"a folder", [&] { ASSERT_EQ(::mkdir(StorePath().c_str(), 0700), 0); }},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(StorePath().c_str(), 0600), 0); }},
        {"a store cut short", [&] {
             makeStore(StorePath(), kPassword);
             // SQLite page sizes are powers of two from 512 up, so 1500 bytes always end in the
             // middle of a page.
             ASSERT_EQ(::truncate(StorePath().c_str(), 1500), 0);
         }},
        {"random bytes", [&] {
             std::string bytes(4096, '\0');
             // An encrypted store has no readable header either, so such a file looks much like a
             // store under another key and must be refused just as calmly.
             randombytes_buf(bytes.data(), bytes.size());
             testenv::WriteFile(StorePath(), bytes);
         }},
        {"another program's database", [&] {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(StorePath().c_str(), &db), SQLITE_OK);
             sqlite3_exec(db, "CREATE TABLE notes(text TEXT)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"a store of another password", [&] { makeStore(StorePath(), "Morvel_QuipsXN_1987"); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ::unlink(StorePath().c_str());
        ::rmdir(StorePath().c_str());
        ::unlink(other.c_str());
        // The path is emptied first. Both unlink and rmdir are needed, because the row before may
        // have left a file, link or pipe, or else a folder, and the one that does not apply simply
        // fails.
        row.make();
        // Both paths are recorded, as in the link row a change could also land in the target and
        // leave the link looking the same.
        const std::string before = testenv::FileSnapshot(StorePath()) + testenv::FileSnapshot(other);
        IZophUserCfgPtr store = Store();
        const auto [hr, description] = Raised([&] { store->Open(StorePath().c_str()); });
        EXPECT_EQ(hr, ZOPH_E_STORE_UNREADABLE) << win32::Utf8FromWide(description);
        EXPECT_EQ(store->IsOpen(), VARIANT_FALSE);
        EXPECT_EQ(testenv::FileSnapshot(StorePath()) + testenv::FileSnapshot(other), before);
    }
}

TEST_F(UserCfg, AChangeOfSeveralCallsIsMadeWholeOrNotAtAll)
{
    IZophUserCfgPtr store = Opened();
    IZophUserCfgPtr reader = Opened();
    store->BeginTrans();
    store->InsertListItem("HistoryNumber", "1001", 0);
    // Changes nest. Rolling back undoes just the inner one: 1002 goes, 1001 stays, and 1003 can
    // take index 1.
    store->BeginTrans();
    store->InsertListItem("HistoryNumber", "1002", 1);
    store->RollbackTrans();
    store->InsertListItem("HistoryNumber", "1003", 1);
    // Nothing of it is in the file before it is committed.
    EXPECT_TRUE(Items(reader, "HistoryNumber").empty());
    // Commits the outer change, and only now does the other object see the two remaining items
    // together.
    store->CommitTrans();
    EXPECT_EQ(Items(reader, "HistoryNumber"), (std::vector<std::wstring>{L"1001", L"1003"}));

    // What is not committed when the store closes is not made.
    store->BeginTrans();
    store->ClearList("HistoryNumber");
    // Closing in the middle of a change drops it, so the cleared list is still complete for the
    // reader.
    store->Close();
    EXPECT_EQ(Items(reader, "HistoryNumber"), (std::vector<std::wstring>{L"1001", L"1003"}));
    IZophUserCfgPtr again = Opened();
    // Neither ending may be called without a change begun. A newly opened store has none, not even
    // the one its predecessor left open.
    for (const auto& end : {std::function<void()>([&] { again->CommitTrans(); }),
                            std::function<void()>([&] { again->RollbackTrans(); })})
        EXPECT_EQ(Raised(end).first, E_UNEXPECTED);
}

TEST_F(UserCfg, AStoreAnotherProgramHoldsIsWaitedForItsBusyTimeThenReportedLocked)
{
    IZophUserCfgPtr holder = Opened();
    holder->BeginTrans();
    // The first write inside the change takes the lock that is then held until CommitTrans.
    holder->SetValue("AutoLogin", "1");
    IZophUserCfgPtr store = Opened();
    // Reading goes on while another program writes.
    EXPECT_EQ(std::wstring(store->GetValueStr("AutoLogin", "none")), L"none");
    const int64_t start = win32::NowMs();
    EXPECT_EQ(Raised([&] { store->SetValue("AutoLogin", "0"); }).first, ZOPH_E_STORE_LOCKED);
    // Only a lower bound: the write must have waited about two seconds before giving up, while a
    // slow machine may take longer. This uses the real clock.
    EXPECT_GE(win32::NowMs() - start, 2000);
    holder->CommitTrans();
    store->SetValue("AutoLogin", "0");
    // The holder sees the other object's write without reopening, so values are not served from an
    // old copy.
    EXPECT_EQ(std::wstring(holder->GetValueStr("AutoLogin", "")), L"0");
}

TEST_F(UserCfg, AWriteTheDiskRefusesFailsAsUnwritableAndChangesNothing)
{
    IZophUserCfgPtr store = Opened();
    store->SetValue("kept", "1");
    struct stat info {};
    // The current size becomes the limit, so existing pages can still be rewritten but the file
    // cannot grow.
    ASSERT_EQ(::stat(StorePath().c_str(), &info), 0);
    // No file of the process may grow past the store's size now: to the
    // store, a full disk.
    rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit full = before;
    // Only the soft limit is lowered. An ordinary process may raise that again up to the hard one,
    // but could not restore a lowered hard limit.
    full.rlim_cur = static_cast<rlim_t>(info.st_size);
    // By default this signal ends the process. Ignored, it makes the write fail with an error the
    // store can report.
    void (*signalBefore)(int) = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    // 64 KiB cannot fit without growing a file. The result is kept and checked later, because the
    // limit applies to the whole process and would also hit anything the test program writes
    // itself.
    const HRESULT hr = Raised([&] { store->SetValue("big", std::string(64 * 1024, 'x').c_str()); }).first;
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, signalBefore);
    EXPECT_EQ(hr, ZOPH_E_STORE_UNWRITABLE);
    // The object stays usable after the failed write, and nothing of the refused value is left.
    EXPECT_EQ(std::wstring(store->GetValueStr("big", "none")), L"none");
    // Read through a new object, so the earlier value is confirmed from the file and not from the
    // first object's state.
    EXPECT_EQ(std::wstring(Opened()->GetValueStr("kept", "")), L"1");
}
