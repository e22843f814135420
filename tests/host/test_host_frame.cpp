#include "host/host_frame.h"
#include "recording_dialogs.h"
#include "rtl/exceptions.h"
#include "server_process.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

std::string binDir()
{
    const char* dir = std::getenv("PRUVIA_BIN_DIR");
    return dir ? dir : dll::ProgramDirectory();
}

TSignIn demoSignIn(const std::string& server = "127.0.0.1:1")
{
    TSignIn s;
    s.Server = Utf8ToUnicode(server);
    s.User = u"DEMO";
    s.Password = u"demo";
    s.Company = u"1";
    s.ClientVersionAndDate = u"26.0;2026-12-26";
    return s;
}

TEST(HostFrame, LoadsEmbedsResizesAndUnloadsTheModule)
{
    ServerProcess server;
    DialogScope dialogs;
    THostFrame frame;
    frame.LoadModule("CVexlora", binDir(), demoSignIn(server.Address()));
    ASSERT_TRUE(frame.Loaded());
    QWidget* window = frame.ModuleWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), &frame);
    EXPECT_EQ(window->width(), 826);
    EXPECT_GE(window->height(), 612) << "the client area is 612 high, the menu bar comes on top";

    frame.show();
    frame.resize(1000, 700);
    EXPECT_EQ(window->width(), 1000);
    EXPECT_EQ(window->height(), 700);

    frame.UnloadModule();
    EXPECT_FALSE(frame.Loaded());
    EXPECT_EQ(frame.ModuleWindow(), nullptr);
    EXPECT_TRUE(dialogs->Messages.empty()) << dialogs->MessagesUtf8();
}

// The base package outlives the module: what the load leaves in the suite globals must not
// need the module's code once the library is gone, or the host crashes as it exits.
TEST(HostFrame, TheHostExitsCleanlyAfterUnloadingAModuleLoadedWithParameters)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            DialogScope dialogs;  // no server answers: the sign-in error is only recorded
            THostFrame frame;
            TSignIn signIn = demoSignIn();
            signIn.Parameters = u"uno \"dos tres\" ANDx";
            frame.LoadModule("CVexlora", binDir(), signIn);
            frame.UnloadModule();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(HostFrame, AModuleThatCannotBeFoundIsReported)
{
    THostFrame frame;
    EXPECT_THROW(frame.LoadModule("NoExiste", binDir(), demoSignIn()), Exception);
    EXPECT_FALSE(frame.Loaded());
}

}  // namespace
