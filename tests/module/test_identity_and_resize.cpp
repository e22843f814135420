#include "load_fixture.h"

#include "basilon/globals.h"
#include "frm_vexlora.h"
#include "rtl/bstr.h"

namespace {

struct IdentityPair {
    void (*bstrForm)(BSTR*);
    PCWSTR16 (*pointerForm)(PCWSTR16*);
    const UnicodeString* global;
};

TEST_F(ModuleLoadTest, IdentityExportsAgreeInBothFormsAndWithTheGlobals)
{
    loadW();
    const IdentityPair pairs[] = {{getServerGuidNet, getServerGuidNetW, &gStServerGUIDNet},
                                  {getServerNameNet, getServerNameNetW, &gStServerNameNet},
                                  {getServerPublicT, getServerPublicTW, &gStPublicKeyToken}};
    for (const auto& p : pairs) {
        BSTR first = nullptr;
        p.bstrForm(&first);
        BSTR second = nullptr;
        p.bstrForm(&second);
        PCWSTR16 a = nullptr, b = nullptr;
        PCWSTR16 returned = p.pointerForm(&a);
        p.pointerForm(&b);

        EXPECT_EQ(UnicodeString(first, SysStringLen(first)), *p.global);
        EXPECT_EQ(UnicodeString(a), *p.global);
        EXPECT_NE(first, second) << "each call gives a new system string";
        EXPECT_EQ(a, b) << "each call gives the same constant";
        EXPECT_EQ(returned, a);
        SysFreeString(first);
        SysFreeString(second);
    }
    BSTR name = nullptr;
    getServerNameNet(&name);
    EXPECT_EQ(SysStringLen(name), 19u);
    SysFreeString(name);
}

TEST_F(ModuleLoadTest, AHeldSystemStringIsReleasedAndReplaced)
{
    BSTR held = SysAllocString(u"anterior");
    getServerPublicT(&held);  // would leak, or fail under the sanitizer, if not released
    EXPECT_EQ(UnicodeString(held), u"7d1e0c94a3f6b258");
    SysFreeString(held);
}

TEST_F(ModuleLoadTest, ResizeExportsSetWidthThenHeight)
{
    loadW();
    CambiarTamano(900, 700);
    EXPECT_EQ(FrmVexlora->Width(), 900);
    EXPECT_EQ(FrmVexlora->Height(), 700);
    CambiarAltura(650);
    EXPECT_EQ(FrmVexlora->Width(), 900);
    EXPECT_EQ(FrmVexlora->Height(), 650);
    CambiarTamanoW(u"1000", u"-5");
    EXPECT_EQ(FrmVexlora->Width(), 1000);
    CambiarTamanoW(u" 640 ", u"480");
    EXPECT_EQ(FrmVexlora->Width(), 640);
    EXPECT_EQ(FrmVexlora->Height(), 480);
}

TEST_F(ModuleLoadTest, BadResizeTextsReachTheHostAndResizeNothing)
{
    loadW();
    CambiarTamano(800, 600);
    const PCWSTR16 bad[][2] = {{u"abc", u"10"},      {u"10", u"abc"}, {u"", u"10"},
                               {u"   ", u"10"},      {u"10", nullptr}, {nullptr, u"10"},
                               {u"2147483648", u"1"}, {u"0x10", u"1"}, {u"1.5", u"1"}};
    for (const auto& texts : bad) {
        EXPECT_THROW(CambiarTamanoW(texts[0], texts[1]), EConvertError);
        EXPECT_EQ(FrmVexlora->Width(), 800);
        EXPECT_EQ(FrmVexlora->Height(), 600);
    }
}

TEST_F(ModuleLoadTest, ResizingWithoutALoadedWindowIsAClearError)
{
    EXPECT_THROW(CambiarTamano(1, 1), Exception) << "before the load";
    loadW();
    ZOpUnLoadDll();
    EXPECT_THROW(CambiarTamano(1, 1), Exception) << "after the unload";
    EXPECT_THROW(CambiarAltura(1), Exception);
    EXPECT_THROW(CambiarTamanoW(u"1", u"1"), Exception);
    PCWSTR16 token = nullptr;
    EXPECT_EQ(UnicodeString(getServerPublicTW(&token)), u"7d1e0c94a3f6b258")
        << "the identity exports still answer";
}

}  // namespace
