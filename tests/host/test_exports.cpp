/*
 * Checks the CVexlora library from outside, as a host sees it: the dynamic symbols it defines, the
 * match between ordinals and names, the agreement of the two forms of the text exports, and the
 * error of a failed load. The tests go through dll::Module with the directory from binDir().
 * kByOrdinal serves as both the full list of names and the ordinal numbering.
 */
#include "dll/entry_points.h"
#include "dll/module_loader.h"
#include "rtl/bstr.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace {

// The environment variable wins; without it the modules are looked for beside the test program.
std::string binDir()
{
    const char* dir = std::getenv("PRUVIA_BIN_DIR");
    return dir ? dir : dll::ProgramDirectory();
}

// Lists the symbols with nm and keeps the last word of each accepted line. If the command cannot
// be started the set is empty, so the comparison fails instead of passing unnoticed.
std::set<std::string> definedDynamicSymbols(const std::string& path)
{
    std::set<std::string> names;
    std::string command = "nm -D --defined-only '" + path + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return names;
    char line[512];
    while (fgets(line, sizeof line, pipe.get())) {
        std::string s(line);
        // Strips the line end, which would otherwise become part of the name. When nothing else is
        // on the line, npos + 1 is 0 and the whole text goes.
        s.erase(s.find_last_not_of("\r\n") + 1);
        // "ADDRESS TYPE NAME": lower-case types are local bindings, not exports.
        auto type = s.find(' ');
        // The letter after the first space is the type: in \"0000000000001139 T ZOpLoadDll\" it is
        // T, so the name is kept. The cast is needed because isupper is undefined for negative
        // values.
        if (type == std::string::npos || !std::isupper(static_cast<unsigned char>(s[type + 1])))
            continue;
        names.insert(s.substr(s.find_last_of(' ') + 1));
    }
    return names;
}

// The position plus one is the ordinal, from CambiarTamanoW at 1 to ZOpLoadDll at 12, so the order
// must not change.
const char* const kByOrdinal[] = {"CambiarTamanoW",    "CambiarTamano",     "CambiarAltura",
                                  "getServerPublicTW", "getServerNameNetW", "getServerGuidNetW",
                                  "ZOpLoadDllW",       "getServerPublicT",  "getServerNameNet",
                                  "getServerGuidNet",  "ZOpUnLoadDll",      "ZOpLoadDll"};

TEST(CVexloraExports, ExportsTheTwelveNamesAndItsOrdinalTableOnly)
{
    auto module = dll::Module::Load("CVexlora", binDir());
    std::set<std::string> expected(std::begin(kByOrdinal), std::end(kByOrdinal));
    expected.insert("PruviaOrdinalTable");
    EXPECT_EQ(definedDynamicSymbols(module.Path()), expected);
}

TEST(CVexloraExports, OrdinalsOneToTwelveFindTheirExports)
{
    auto module = dll::Module::Load("CVexlora", binDir());
    for (uint16_t ordinal = 1; ordinal <= 12; ++ordinal) {
        void* byOrdinal = module.ProcAddress(ordinal);
        ASSERT_NE(byOrdinal, nullptr) << ordinal;
        EXPECT_EQ(byOrdinal, module.ProcAddress(kByOrdinal[ordinal - 1])) << ordinal;
    }
    // The uint16_t type selects the lookup by ordinal. Ordinals count from 1, so 13 and 0 lie just
    // outside the table on either side.
    EXPECT_EQ(module.ProcAddress(uint16_t{13}), nullptr);
    EXPECT_EQ(module.ProcAddress(uint16_t{0}), nullptr);
}

TEST(CVexloraExports, TheServerTextsAnswerThroughTheSharedTypes)
{
    auto module = dll::Module::Load("CVexlora", binDir());
    // Ordinals of each system-string export and of its wide twin.
    const std::pair<uint16_t, uint16_t> pairs[] = {{10, 6}, {9, 5}, {8, 4}};
    // By kByOrdinal, 10 and 6 are getServerGuidNet and getServerGuidNetW.
    for (auto [systemOrdinal, wideOrdinal] : pairs) {
        auto system = reinterpret_cast<dll::ServerText*>(module.ProcAddress(systemOrdinal));
        auto wide = reinterpret_cast<dll::ServerTextW*>(module.ProcAddress(wideOrdinal));
        ASSERT_TRUE(system && wide) << systemOrdinal;
        dll::WideText stored = nullptr;
        dll::WideText returned = wide(&stored);
        EXPECT_EQ(returned, stored) << wideOrdinal;
        // Must start as null: the export releases a string it finds there.
        BSTR text = nullptr;
        system(&text);
        ASSERT_NE(text, nullptr) << systemOrdinal;
        EXPECT_EQ(std::u16string(text, SysStringLen(text)), std::u16string(returned)) << systemOrdinal;
        // The system string belongs to the caller; the wide one is a constant and is not freed.
        SysFreeString(text);
    }
}

TEST(CVexloraExports, AMissingModuleIsAClearError)
{
    try {
        dll::Module::Load("NoExiste", binDir());
        FAIL() << "loaded a module that does not exist";
    } catch (const dll::EModuleError& e) {
        EXPECT_NE(e.Message().find(u"NoExiste"), UnicodeString::npos);
    }
    EXPECT_THROW(dll::Module::Load("../CVexlora", binDir()), dll::EModuleError);
}

}  // namespace
