// The plug-in's own resources: the resource scope and the self-deleting
// modeless dialog, through the two test plug-ins, which both carry dialog
// template 100 under their own captions.
#include "PluginFixture.h"

#include "mfc/resources.h"
#include "win32/module.h"

using fwtest::kTestPluginA;
using fwtest::kTestPluginB;
using fwtest::PluginTest;

namespace {
using CreateDialogFunction = HWND (*)();
using CountFunction = int (*)();
using HandleFunction = HINSTANCE (*)();
}  // namespace

TEST_F(PluginTest, APluginsDialogComesFromItsOwnTemplatesAndDeletesItself)
{
    Load({kTestPluginA, kTestPluginB});
    const HINSTANCE before = AfxGetResourceHandle();
    struct Row
    {
        const char* plugin;
        const wchar_t* caption;
    };
    // B first: without the scope, A's template (registered first) would do.
    for (const Row& row : {Row{kTestPluginB, L"DialogB"}, Row{kTestPluginA, L"DialogA"}}) {
        SCOPED_TRACE(row.plugin);
        auto create = reinterpret_cast<CreateDialogFunction>(Export(row.plugin, "TestCreateOwnDialog"));
        auto live = reinterpret_cast<CountFunction>(Export(row.plugin, "TestLiveDialogs"));
        ASSERT_TRUE(create != nullptr && live != nullptr);
        const HWND dialog = create();
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(row.caption, Driver().State(dialog).text);
        EXPECT_EQ(before, AfxGetResourceHandle()) << "put back";
        EXPECT_EQ(1, live());
        // The owner destroys the window and forgets it: the object goes too.
        EXPECT_TRUE(DestroyWindow(dialog));
        EXPECT_EQ(0, live());
    }
}

TEST_F(PluginTest, TheResourceScopeHoldsThePluginsModuleAndPutsTheOldOneBackOnAnException)
{
    Load({kTestPluginA});
    AfxSetResourceHandle(nullptr);
    const HINSTANCE before = AfxGetResourceHandle();
    auto own = reinterpret_cast<HandleFunction>(Export(kTestPluginA, "TestPluginResourceHandle"));
    auto inside = reinterpret_cast<HandleFunction>(Export(kTestPluginA, "TestResourceHandleInThrowingScope"));
    ASSERT_TRUE(own != nullptr && inside != nullptr);
    EXPECT_EQ(win32::ModuleFromAddress(reinterpret_cast<const void*>(own)), own());
    EXPECT_NE(before, own());
    EXPECT_EQ(own(), inside());
    EXPECT_EQ(before, AfxGetResourceHandle());
}
