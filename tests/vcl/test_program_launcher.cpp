// What the launcher agrees to run: the real file of an absolute path under the programs
// folder, never a name looked up elsewhere; and what the started program inherits.
#include "vcl/program_launcher.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Builds a small tree of its own for each test and removes it afterwards. The folder programas
// holds a program, a text file without execute permission and two links, one to that program and
// one to a program in fuera, the folder next to it.
class ProgramFolder : public ::testing::Test {
protected:
    ProgramFolder()
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string. It also
        // creates the folder under a name not yet taken, which keeps parallel runs apart.
        std::string pattern = (fs::temp_directory_path() / "pruvia-programs-XXXXXX").string();
        root = mkdtemp(pattern.data());
        fs::create_directories(root / "programas");
        fs::create_directories(root / "fuera");
        executable(root / "programas" / "zbiemple");
        executable(root / "fuera" / "ajeno");
        std::ofstream(root / "programas" / "leeme.txt") << "x";
        fs::create_symlink(root / "programas" / "zbiemple", root / "programas" / "enlace dentro");
        fs::create_symlink(root / "fuera" / "ajeno", root / "programas" / "enlace fuera");
    }
    ~ProgramFolder() override { fs::remove_all(root); }

    static void executable(const fs::path& file)
    {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its permissions are set.
        std::ofstream(file) << "#!/bin/sh\n";
        fs::permissions(file, fs::perms::owner_all);
    }
    UnicodeString in(const char* name) const
    {
        return Utf8ToUnicode((root / "programas" / name).string());
    }
    UnicodeString folder() const { return Utf8ToUnicode((root / "programas").string()); }

    fs::path root;
};

TEST_F(ProgramFolder, OnlyTheRealFileOfAnAbsolutePathInTheFolderRuns)
{
    // The temporary folder may itself be reached through a link, so the expected path is resolved
    // as well; a plain joined path could differ from it.
    const UnicodeString real = Utf8ToUnicode(fs::canonical(root / "programas" / "zbiemple").string());
    struct Case {
        UnicodeString path;
        UnicodeString runs;  // empty: refused
        const char16_t* message;
    };
    // The first three paths differ but resolve to the same file. The later ones leave the folder
    // directly, through a link or through "..", or are relative, missing, empty, not executable,
    // or the folder itself.
    const Case cases[] = {
        {in("zbiemple"), real, u""},
        {in("enlace dentro"), real, u""},
        {Utf8ToUnicode((root / "programas" / ".." / "programas" / "zbiemple").string()), real, u""},
        {Utf8ToUnicode((root / "fuera" / "ajeno").string()),
         {},
         u"No se encontró el programa relacionado: "},
        {in("enlace fuera"), {}, u"No se encontró el programa relacionado: "},
        {Utf8ToUnicode((root / "programas" / ".." / "fuera" / "ajeno").string()),
         {},
         u"No se encontró el programa relacionado: "},
        {u"zbiemple", {}, u"No se encontró el programa relacionado: "},
        {u"env", {}, u"No se encontró el programa relacionado: "},
        {u"programas/zbiemple", {}, u"No se encontró el programa relacionado: "},
        {in("no existe"), {}, u"No se encontró el programa relacionado: "},
        {u"", {}, u"No se encontró el programa relacionado: "},
        {in("leeme.txt"), {}, u"El programa relacionado no es ejecutable: "},
        {folder(), {}, u"No se encontró el programa relacionado: "},
    };
    for (const Case& c : cases) {
        const vcl::ProgramCheck check = vcl::CheckProgram(c.path, folder());
        EXPECT_EQ(check.Program, c.runs) << UnicodeToUtf8(c.path);
        // A refusal repeats the path as it was asked for, not as resolved; an accepted program has
        // an empty problem.
        EXPECT_EQ(check.Problem, c.runs.empty() ? c.message + c.path : UnicodeString())
            << UnicodeToUtf8(c.path);
    }
    EXPECT_FALSE(
        vcl::CheckProgram(in("zbiemple"), Utf8ToUnicode((root / "fuera").string())).Problem.empty())
        << "another folder is not this one";
}

TEST(ChildEnvironment, KeepsEverythingButTheSuitesOwnVariables)
{
    setenv("PRUVIA_PASSWORD", "secreto", 1);
    setenv("PRUVIA_DEMO_PASSWORD", "demo", 1);
    setenv("PRUVIA_MODULE_PATH", "/opt", 1);
    // This name has PRUVIA_ in the middle, so it tells a test of the prefix from a search anywhere
    // in the name.
    setenv("OTRA_PRUVIA_COSA", "queda", 1);
    bool kept = false;
    for (const UnicodeString& line : vcl::ChildEnvironment()) {
        EXPECT_FALSE(line.starts_with(u"PRUVIA_")) << UnicodeToUtf8(line);
        kept = kept || line == u"OTRA_PRUVIA_COSA=queda";
    }
    EXPECT_TRUE(kept);
    // The environment belongs to the whole process, so the names are removed again before other
    // tests run.
    for (const char* name :
         {"PRUVIA_PASSWORD", "PRUVIA_DEMO_PASSWORD", "PRUVIA_MODULE_PATH", "OTRA_PRUVIA_COSA"})
        unsetenv(name);
}

}  // namespace
