// The desktop's data folder: the XDG rules when no --data-dir is given, and a session that
// cannot make its folder plays on without saving and says so.
#include <cstdlib>
#include <optional>
#include <string>

#include "desktop/DataFolder.h"
#include "support/GameTestSupport.h"
#include "support/ParamNames.h"

using namespace gametest;

namespace {

// Sets or clears one environment variable for the life of the object.
class ScopedEnv {
  public:
    // An empty `value` clears the variable, while an empty string sets it to "", and the rules
    // under test are given both cases.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied into a string because a later setenv or unsetenv may invalidate
        // the pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // `old_` without a value means the variable was unset before, so it is removed again and not
    // left as an empty string.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Borrowed, not copied: the name must outlive the object, as the string literals passed here
    // do.
    const char* name_;
    std::optional<std::string> old_;
};

struct FolderCase {
    const char* name;
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name when it reports
// the parameter.
void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << c.name;
}

class DataFolderRule : public ::testing::TestWithParam<FolderCase> {};

TEST_P(DataFolderRule, FollowsTheXdgRules) {
    const FolderCase& c = GetParam();
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(desktop::userDataFolder(), c.expected);
}

// For example, "rel/x" is not absolute, so the result is built from HOME: "/home/p" plus
// "/.local/share/crease". With HOME unset or empty too, the relative "crease-data" is left.
INSTANTIATE_TEST_SUITE_P(
    Desktop, DataFolderRule,
    ::testing::Values(
        FolderCase{"xdg_absolute", "/data/x", "/home/p", "/data/x/crease"},
        FolderCase{"xdg_with_slash", "/data/x/", "/home/p", "/data/x/crease"},
        FolderCase{"xdg_relative_is_ignored", "rel/x", "/home/p", "/home/p/.local/share/crease"},
        FolderCase{"xdg_empty_is_ignored", "", "/home/p", "/home/p/.local/share/crease"},
        FolderCase{"home_only", std::nullopt, "/home/p", "/home/p/.local/share/crease"},
        FolderCase{"neither", std::nullopt, std::nullopt, "crease-data"},
        FolderCase{"empty_home", std::nullopt, "", "crease-data"}),
    support::ByName());

TEST(DataFolder, ASessionWithoutDataDirKeepsItsSettingsUnderXdgDataHome) {
    useUtc();
    TempDir dir;
    ScopedEnv xdg("XDG_DATA_HOME", dir.path() + "/xdg");
    {
        // The inner block ends the session before its settings file is read.
        desktop::Session s(options(""));
        ASSERT_TRUE(s.ok()) << s.error();
        run(s, "store int helpShownforDay 1");
    }
    EXPECT_NE(readFile(dir.path() + "/xdg/crease/settings").find("helpShownforDay"),
              std::string::npos)
        << "the settings file is in the XDG data folder";
}

TEST(DataFolder, ASessionThatCannotMakeItsFolderPlaysWithoutSavingAndSaysSo) {
    useUtc();
    TempDir dir;
    // The temporary stream closes at the end of this statement, so the file exists before the
    // session starts. A directory cannot be created beneath a regular file, whatever the user's
    // permissions.
    std::ofstream(dir.path() + "/file") << "a file stands where the folder should be";
    desktop::Session s(options(dir.path() + "/file/crease"));
    // The failed folder is reported as a warning, and the session still counts as ok.
    ASSERT_TRUE(s.ok()) << s.error();
    EXPECT_NE(s.warning().find("progress will not be saved: cannot save in " + dir.path() +
                               "/file/crease"),
              std::string::npos)
        << s.warning();
    toGame(s);
    EXPECT_EQ(readFile(dir.path() + "/file"), "a file stands where the folder should be");
}

}  // namespace
