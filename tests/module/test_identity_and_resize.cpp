/*
 * Calls the module's identity and resize exports and checks them against the suite globals and the
 * main form. The identity exports give either a new system string, which the caller frees, or a
 * shared constant, and they answer with or without a loaded module. The resize exports need a
 * loaded window and throw without one. The tests load through loadW() and leave the final unload
 * to the fixture's TearDown.
 */
#include "basilon/globals.h"
#include "captura.h"
#include "frm_vexlora.h"
#include "load_fixture.h"
#include "rtl/bstr.h"

#include <QtGlobal>

#include <climits>

namespace {

// Collects what Qt warns about while it lives.
class QtWarnings {
public:
    // The handler is process-wide, so the previous one is kept and put back by the destructor.
    QtWarnings() { previous_ = qInstallMessageHandler(&QtWarnings::record); }
    ~QtWarnings() { qInstallMessageHandler(previous_); }
    // Empties the text as well: it is static, so it would outlive the object and show up in a
    // later check.
    static std::string Take() { return std::exchange(text(), {}); }

private:
    static std::string& text()
    {
        static std::string collected;
        return collected;
    }
    // Static because qInstallMessageHandler takes a plain function pointer, which is also why the
    // collected text cannot be a member.
    static void record(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        text() += message.toStdString() + "\n";
    }
    QtMessageHandler previous_;
};

// Ties the two forms of one export to the global they must match, so a single loop can check all
// three.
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
    // Counts 16-bit characters, not bytes: 19 characters take 38 bytes.
    EXPECT_EQ(SysStringLen(name), 19u);
    SysFreeString(name);
}

TEST_F(ModuleLoadTest, AHeldSystemStringIsReleasedAndReplaced)
{
    // Has to be a real system string, since the export frees it. No load is needed for this
    // export.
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
    // Spaces around a number are accepted, while the bad texts below show that spaces alone are
    // not.
    CambiarTamanoW(u" 640 ", u"480");
    EXPECT_EQ(FrmVexlora->Width(), 640);
    EXPECT_EQ(FrmVexlora->Height(), 480);
}

// Negative sizes, down to the smallest integer, clamp to nothing: no overflow on the way and
// nothing negative reaches Qt.
TEST_F(ModuleLoadTest, SizesAtTheLimitsClampToZero)
{
    loadW();
    QtWarnings warnings;
    // The smallest 32-bit integer still converts and then clamps to 0, whereas 2147483648, one
    // above the largest, is refused as text.
    CambiarTamanoW(u"700", u"-2147483648");
    EXPECT_EQ(FrmVexlora->Width(), 700);
    EXPECT_EQ(FrmVexlora->Height(), 0);
    EXPECT_EQ(FrmVexlora->ClientHeight(), 0);
    EXPECT_EQ(FrmVexlora->ClientWidget()->height(), 0);
    CambiarTamano(800, 600);
    CambiarAltura(INT_MIN);
    EXPECT_EQ(FrmVexlora->Width(), 800);
    EXPECT_EQ(FrmVexlora->ClientWidget()->height(), 0);
    CambiarTamano(INT_MIN, INT_MIN);
    EXPECT_EQ(FrmVexlora->Width(), 0);
    EXPECT_EQ(FrmVexlora->ClientWidget()->width(), 0);
    // Taken before the INT_MAX call, so just the negative sizes must leave Qt without warnings;
    // the huge width is judged by the height alone.
    EXPECT_EQ(QtWarnings::Take(), "");
    CambiarTamano(INT_MAX, 600);
    EXPECT_EQ(FrmVexlora->Height(), 600);
}

TEST_F(ModuleLoadTest, BadResizeTextsReachTheHostAndResizeNothing)
{
    loadW();
    // A known size to compare with, so a partial resize would show.
    CambiarTamano(800, 600);
    // Covers non-numbers, empty and blank texts, null, overflow, hexadecimal and decimals. The
    // rows with a good width of 10 and a bad height prove that both texts are converted before
    // anything is resized: the width stays 800.
    const PCWSTR16 bad[][2] = {{u"abc", u"10"},       {u"10", u"abc"},  {u"", u"10"},
                               {u"   ", u"10"},       {u"10", nullptr}, {nullptr, u"10"},
                               {u"2147483648", u"1"}, {u"0x10", u"1"},  {u"1.5", u"1"}};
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

// After the unload the variables still hold the old addresses, and a new object may come to
// live at one of them: the module's own loaded state decides, never an address.
TEST_F(ModuleLoadTest, AnObjectAtAFreedAddressIsNotTakenForTheModule)
{
    loadW();
    ZOpUnLoadDll();
    auto* window = new TfrmFormaMaestro(Application);
    auto* dialog = new TCaptura(Application);
    window->SetBounds(0, 0, 300, 200);
    FrmPrincipal = window;  // as if the freed window's address had been reused
    Captura = dialog;
    EXPECT_THROW(CambiarTamano(900, 700), Exception);
    // The call must be refused before it touches the window that FrmPrincipal points to.
    EXPECT_EQ(window->Width(), 300);
    // Forgets what the first unload freed, so anything listed afterwards comes from the second.
    recorder.freed.clear();
    ZOpUnLoadDll();
    EXPECT_TRUE(recorder.freed.empty()) << "an unloaded module frees nothing";
    // The test still owns both objects; had the second unload freed them, these deletes would free
    // them twice.
    delete dialog;
    delete window;
}

}  // namespace
