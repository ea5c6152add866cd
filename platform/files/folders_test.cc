/*
 * Checks the two parsers on literal texts, and the choice and making of folders on a real scratch
 * folder. The tests that depend on the environment share a fixture, which clears the variables
 * that steer the choice, points HOME at the scratch folder and puts the old values back
 * afterwards. The output folder chosen in the store outlives a single test, so the fixture chooses
 * it anew both before and after each one.
 */
#include "platform/files/folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "store/output_folder.h"
#include "tests/test_support.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Each text is parsed with the home /home/u. The case with two settings also ends without a
// newline, so it covers a text that stops in the middle of a line.
TEST(FoldersTest, UserDirsAsXdgUserDirsWritesThem) {
  struct Case {
    const char* what;
    const char* text;
    const char* documents;
  } cases[] = {
      {"a Russian desktop",
       "XDG_DESKTOP_DIR=\"$HOME/Рабочий стол\"\nXDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n",
       "/home/u/Документы"},
      {"an absolute path", "XDG_DOCUMENTS_DIR=\"/data/docs\"\n", "/data/docs"},
      {"the home folder itself", "XDG_DOCUMENTS_DIR=\"$HOME\"\n", "/home/u"},
      {"a comment names none", "# XDG_DOCUMENTS_DIR=\"$HOME/x\"\n", ""},
      {"a relative path is not a form it writes", "XDG_DOCUMENTS_DIR=\"docs\"\n", ""},
      {"no closing quote", "XDG_DOCUMENTS_DIR=\"$HOME/x\n", ""},
      {"the last line counts", "XDG_DOCUMENTS_DIR=\"/a\"\nXDG_DOCUMENTS_DIR=\"/b\"", "/b"},
      {"an empty file", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DocumentsFromUserDirs(c.text, "/home/u"), c.documents) << c.what;
}

TEST(FoldersTest, HomeFromThePasswordFile) {
  // The order of the lines matters: for id 1000 the comment and the three-field line come before
  // ivan and a second whole line comes after, so /home/ivan shows both that unfit lines are
  // skipped and that the first fit one wins. The final colon of the last line leaves an empty
  // seventh field, which still counts as a field.
  const char* passwd =
      "root:x:0:0:root:/root:/bin/bash\n"
      "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
      "# a comment:x:1000:1000::/nowhere:/bin/sh\n"
      "broken:x:1000\n"
      "ivan:x:1000:1000:Иван,,,:/home/ivan:/bin/bash\n"
      "again:x:1000:1000::/home/again:/bin/sh\n"
      "rel:x:1001:1001::home/rel:/bin/sh\n"
      "long:x:1002:1002::/home/long:/bin/sh:extra\n"
      "last:x:1003:1003::/home/last:";
  struct Case {
    unsigned long uid;
    const char* home;
    const char* what;
  } cases[] = {
      {0, "/root", "the first line"},
      {1000, "/home/ivan", "the first whole line of the id, past a comment and a short one"},
      {1001, "", "a relative home is none"},
      {1002, "", "eight fields are not a line of the file"},
      {1003, "/home/last", "an empty shell and no line end"},
      {1004, "", "no such account"},
      {100, "", "an id is matched whole, not as a prefix"},
  };
  for (const Case& c : cases) EXPECT_EQ(HomeFromPasswd(passwd, c.uid), c.home) << c.what;
  EXPECT_EQ(HomeFromPasswd("", 0), "");
}

// HOME, XDG_CONFIG_HOME and XDG_DOCUMENTS_DIR for the life of the object, in a scratch folder.
class FoldersEnvironmentTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"}) {
      const char* value = getenv(name);
      // The optional keeps a variable that was unset apart from one set to an empty value, so
      // TearDown can unset the first and restore the second.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
    // This must follow the loop, which has just unset HOME along with the others.
    setenv("HOME", folder_.path().c_str(), 1);
    store::ChooseOutputFolder("");
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    store::ChooseOutputFolder("");
  }
  std::string Home() const { return folder_.path().string(); }

  // Built before SetUp runs and destroyed after TearDown, so HOME names an existing folder for the
  // whole test.
  testing_support::ScratchFolder folder_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(FoldersEnvironmentTest, TheDocumentsFolderComesFromTheDesktopsSettings) {
  // With no settings file and no XDG variable the last fallback answers. Each step below adds a
  // source that outranks the one before it and leaves the earlier ones in place, so the order of
  // the steps is what proves the precedence.
  EXPECT_EQ(DocumentsFolder(), Home() + "/Documents");
  fs::create_directories(Home() + "/.config");
  testing_support::WriteWholeFile(Home() + "/.config/user-dirs.dirs",
                                  "XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n");
  EXPECT_EQ(DocumentsFolder(), Home() + "/Документы");
  fs::create_directories(Home() + "/other");
  testing_support::WriteWholeFile(Home() + "/other/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/d\"\n");
  // The file under .config still names another folder, so getting /d shows that this variable
  // replaces .config as the place to look.
  setenv("XDG_CONFIG_HOME", (Home() + "/other").c_str(), 1);
  EXPECT_EQ(DocumentsFolder(), "/d");
  setenv("XDG_DOCUMENTS_DIR", "/from/environment", 1);
  EXPECT_EQ(DocumentsFolder(), "/from/environment");
  EXPECT_EQ(store::OutputFolder(), "/from/environment/Экономик");
}

// Whatever stands at the settings' name that is not a small regular file reads as no settings:
// no wait on a FIFO, no endless read of a device, no failure on a folder.
TEST_F(FoldersEnvironmentTest, SettingsThatAreNoRegularFileAreIgnored) {
  const std::string settings = Home() + "/.config/user-dirs.dirs";
  const struct {
    const char* what;
    void (*make)(const std::string& name);
  } cases[] = {
      {"a folder", [](const std::string& name) { fs::create_directories(name); }},
      {"a FIFO no one writes to", [](const std::string& name) { mkfifo(name.c_str(), 0600); }},
      {"a link to an endless device",
       [](const std::string& name) { fs::create_symlink("/dev/zero", name); }},
  };
  for (const auto& c : cases) {
    // The previous case left its own object at the settings' name, and mkfifo or create_symlink
    // would fail on a name already taken.
    fs::remove_all(Home() + "/.config");
    fs::create_directories(Home() + "/.config");
    c.make(settings);
    EXPECT_EQ(DocumentsFolder(), Home() + "/Documents") << c.what;
  }
  // A regular file is read no further than its first 64 KB.
  fs::remove_all(Home() + "/.config");
  fs::create_directories(Home() + "/.config");
  // The 65536 fill characters take up the whole limit, so the newline and the setting after it lie
  // beyond what is read, and the default folder is expected.
  testing_support::WriteWholeFile(settings,
                                  std::string(64 * 1024, '#') + "\nXDG_DOCUMENTS_DIR=\"/far\"\n");
  EXPECT_EQ(DocumentsFolder(), Home() + "/Documents");
}

TEST_F(FoldersEnvironmentTest, TheOutputFolderIsMadeWithTheDocumentsFolderOrGiven) {
  // Neither Documents nor the folder inside it exists yet, so this one call has to make both.
  store::MakeOutputFolder();
  EXPECT_TRUE(fs::is_directory(Home() + "/Documents/Экономик"));
  // A given folder is used as it stands, with no subfolder added to it.
  store::ChooseOutputFolder(Home() + "/given");
  store::MakeOutputFolder();
  EXPECT_TRUE(fs::is_directory(Home() + "/given"));
  EXPECT_EQ(store::OutputFolder(), Home() + "/given");
}

TEST_F(FoldersEnvironmentTest, AFolderThatCannotBeMadeStopsNamingIt) {
  testing_support::WriteWholeFile("home-file", "");
  setenv("HOME", (folder_.path() / "home-file").c_str(), 1);
  // EXPECT_EXIT runs the statement in a child process, so the error stop ends only that child and
  // the test can go on to its next case. HOME is a regular file here, and the message must name
  // Documents, the first folder that cannot be made.
  EXPECT_EXIT(store::MakeOutputFolder(), testing::ExitedWithCode(3),
              "Runtime error 3 at make folder \".*/home-file/Documents\"\\.");
  store::ChooseOutputFolder("");
  setenv("HOME", (folder_.path() / "missing/home").c_str(), 1);
  EXPECT_EXIT(store::MakeOutputFolder(), testing::ExitedWithCode(3),
              "Runtime error 3 at make folder \".*/missing/home/Documents\"\\.");
  // Only the last step of a given path may be new: its missing parents are not made, and the stop
  // names the whole path.
  store::ChooseOutputFolder(Home() + "/no/such/parent");
  EXPECT_EXIT(store::MakeOutputFolder(), testing::ExitedWithCode(3),
              "Runtime error 3 at make folder \".*/no/such/parent\"\\.");
}

TEST(FoldersTest, ResourcesAreLookedForHereThenBesideTheProgram) {
  EXPECT_EQ(ResourceFolder(0), ".");
  EXPECT_EQ(fs::path(ResourceFolder(1)), fs::canonical("/proc/self/exe").parent_path());
  // The path is compared as text, with its ".." left in, so the test holds whether or not the data
  // folder exists.
  EXPECT_EQ(ResourceFolder(2), ResourceFolder(1) + "/../share/ekonomik");
  EXPECT_EQ(ResourceFolder(3), "");
}

}  // namespace
}  // namespace platform
