/*
 * These tests load and unload the module through its exported entry points, then compare the
 * globals and the lists of created and freed objects with what the calls should leave. Most go
 * through the fixture's loadW; a few call ZOpLoadDllW, ZOpLoadDll or a parsing helper directly.
 * The fixture's recorder notes constructions and destructions and can run a hook during a
 * construction, which lets a test read the globals in the middle of a load or make the load fail.
 * The globals outlive a single load, so tests that depend on an earlier value set it first.
 */
#include "basilon/dtm_gn_libre.h"
#include "basilon/globals.h"
#include "captura.h"
#include "dtm_vexlora.h"
#include "frm_vexlora.h"
#include "load_fixture.h"
#include "rpt_vexlora.h"
#include "rtl/bstr.h"
#include "vcl/handles.h"
#include "wire/protocol.h"

namespace {

// Builds the expected list from type_info::name(), whose text depends on the implementation, so it
// is comparable with recorder.created without spelling any name out.
std::vector<std::string> typeNames(std::initializer_list<const std::type_info*> types)
{
    std::vector<std::string> names;
    for (auto* t : types) names.push_back(t->name());
    return names;
}

TEST_F(ModuleLoadTest, StoresTheHostValuesBeforeTheFirstObjectExists)
{
    UnicodeString serverAtFirstObject, guidAtFirstObject, hpvAtFirstObject;
    // The hook sees other constructions too, so it copies the globals only for TDtmGnLibre, the
    // first object created. A value stored later in the load would be missing from these copies.
    recorder.onConstruct = [&](const std::type_info& type) {
        if (type != typeid(TDtmGnLibre)) return;
        serverAtFirstObject = gStParSrv;
        guidAtFirstObject = gStServerGUID;
        hpvAtFirstObject = gStParHpv;
    };
    loadW(u"1", u"x AND y=2", u"26.1;2026-12-01");
    EXPECT_EQ(serverAtFirstObject, u"127.0.0.1:1");
    EXPECT_EQ(guidAtFirstObject, Utf8ToUnicode(wire::kServerGuid));
    // "x AND y=2" splits into x, AND and y=2. The item starting with AND goes to gStParHpv, which
    // leaves the two items counted below.
    EXPECT_EQ(hpvAtFirstObject, u"AND");
    EXPECT_EQ(gHandleTareas, 77);
    EXPECT_EQ(gStProtocolo, u"tcp");
    EXPECT_EQ(gStAliasCnx, u"DBPruvia");
    EXPECT_EQ(gStParUsu, u"demo");
    EXPECT_EQ(gStParPas, u"secreto");
    EXPECT_EQ(gStVersionCliente, u"26.1");
    EXPECT_EQ(gStFechaCliente, u"2026-12-01");
    EXPECT_EQ(gStServerName, u"ZVexlora.ZVexloraDmr");
    EXPECT_EQ(gStServerNameNet, u"ZVexloraBD.ZVexlora");
    EXPECT_EQ(gStPublicKeyToken, u"7d1e0c94a3f6b258");
    EXPECT_EQ(gStServerGUIDNet.size(), 38u);
    ASSERT_TRUE(gSlParams);
    EXPECT_EQ(gSlParams->Count(), 2);
}

TEST_F(ModuleLoadTest, BlankParametersLeaveTheListAndTheTextAlone)
{
    UnicodeString before = u"viejo";
    SepararParametros(before);
    // Holding the shared pointer keeps the first list alive, so an equal pointer after the load
    // really means the same list.
    auto list = gSlParams;
    loadW(u"1", u"  \t ");
    EXPECT_EQ(gSlParams, list);
    EXPECT_EQ(gStParHpv, u"  \t ");
}

TEST_F(ModuleLoadTest, CreatesAndFreesTheObjectsInTheirOrders)
{
    uint32_t handle = loadW();
    EXPECT_EQ(recorder.created,
              typeNames({&typeid(TDtmGnLibre), &typeid(TDtmVexlora), &typeid(TFrmVexlora),
                         &typeid(TRptVexlora), &typeid(TCaptura)}));
    EXPECT_EQ(static_cast<TfrmFormaMaestro*>(FrmVexlora), FrmPrincipal);
    EXPECT_EQ(handle, FrmVexlora->Handle());
    EXPECT_EQ(vcl::WidgetFromHandle(handle), FrmVexlora->Widget());

    // Kept only to compare the pointer's value after the unload; the window is freed by then and
    // must not be dereferenced.
    TFrmVexlora* window = FrmVexlora;
    ZOpUnLoadDll();
    EXPECT_EQ(recorder.freed, (std::vector<std::string>{"Captura", "RptVexlora", "FrmVexlora",
                                                        "DtmVexlora", "DtmGnLibre"}));
    EXPECT_EQ(FrmVexlora, window) << "the unload leaves the variables as they were";
    EXPECT_EQ(vcl::WidgetFromHandle(handle), nullptr);
}

TEST_F(ModuleLoadTest, ArgumentNineIsSplitAtItsFirstSemicolon)
{
    struct {
        const char16_t* text;
        const char16_t* version;
        const char16_t* date;
    } cases[] = {{u"26.0;2026-12-26", u"26.0", u"2026-12-26"},
                 {u"26.0", u"26.0", u""},
                 {u"", u"", u""},
                 {u"26.0;2026;x", u"26.0", u"2026;x"}};
    for (auto& c : cases) {
        UnicodeString version, date;
        // With "26.0;2026;x" the cut falls at index 4 and the second semicolon stays in the date.
        // Without a semicolon the whole text is the version and the date is empty.
        SplitVersionAndDate(c.text, version, date);
        EXPECT_EQ(version, c.version);
        EXPECT_EQ(date, c.date);
    }
}

TEST_F(ModuleLoadTest, NullTextsAreEmptyTexts)
{
    // The one real text, in seventh place, shows that nulls around it neither stop the load nor
    // shift the arguments.
    ZOpLoadDllW(5, nullptr, nullptr, nullptr, nullptr, nullptr, u"2", nullptr, nullptr);
    EXPECT_EQ(gStProtocolo, u"");
    EXPECT_EQ(gStParSrv, u"");
    EXPECT_EQ(gStParHpv, u"");
    EXPECT_EQ(gStVersionCliente, u"");
    EXPECT_EQ(gStParEmp, u"2");
}

TEST_F(ModuleLoadTest, TheSystemStringExportStoresNoTaskHandle)
{
    // A marker different from the 99 passed below, so a handle stored by this export would show.
    gHandleTareas = 1234;
    BSTR company = SysAllocString(u"3");
    BSTR version = SysAllocString(u"26.0;2026-12-26");
    ZOpLoadDll(99, nullptr, nullptr, nullptr, nullptr, nullptr, company, nullptr, version);
    // Both strings are freed before the globals are read, so the checks need the module to have
    // taken copies.
    SysFreeString(company);
    SysFreeString(version);
    EXPECT_EQ(gHandleTareas, 1234);
    EXPECT_EQ(gStFechaCliente, u"2026-12-26");
    EXPECT_EQ(gStParEmp, u"3");
}

TEST_F(ModuleLoadTest, AFailedWindowLeavesTheDataModulesAndTheUnloadFreesJustThose)
{
    recorder.onConstruct = [](const std::type_info& type) {
        // Throwing from the hook fails the load at the window, after both data modules exist and
        // before the later objects do.
        if (type == typeid(TFrmVexlora)) throw Exception(u"diseño dañado");
    };
    EXPECT_THROW(loadW(), Exception);
    EXPECT_EQ(FrmVexlora, nullptr);
    ASSERT_NE(DtmVexlora, nullptr);
    ASSERT_NE(DtmGnLibre, nullptr);
    recorder.onConstruct = nullptr;
    ZOpUnLoadDll();
    EXPECT_EQ(recorder.freed, (std::vector<std::string>{"DtmVexlora", "DtmGnLibre"}));
}

TEST_F(ModuleLoadTest, AnErrorInTheMasterFormsCreationIsShownAndTheLoadGoesOn)
{
    gStCodiUsua = u"CLERK1";
    uint32_t handle = loadW();  // no server answers at the host's address
    // The error does not leave loadW: a handle comes back, one dialog was recorded, and Captura,
    // the last object in creation order, exists.
    EXPECT_NE(handle, 0u);
    ASSERT_EQ(dialogs->Messages.size(), 1u) << dialogs->MessagesUtf8();
    EXPECT_EQ(dialogs->Messages[0].Type, TMsgDlgType::mtError);
    EXPECT_NE(dialogs->Messages[0].Text.find(u"conexión"), UnicodeString::npos)
        << dialogs->MessagesUtf8();
    EXPECT_EQ(gStNombProg, u"ZVexlora");
    EXPECT_EQ(gByParametro, 3);
    EXPECT_EQ(FrmVexlora->ZNotas1->CodigoUsuario, u"") << "the step after the master form did not run";
    EXPECT_NE(Captura, nullptr);
}

TEST_F(ModuleLoadTest, TheWindowIsTitledAndSizedAndASecondLoadWorks)
{
    loadW();
    EXPECT_EQ(FrmVexlora->Caption(),
              u"GESTIÓN Y ADMÓN. DE REC. HUMANOS - Nómina - Movimiento Contable Detallado");
    EXPECT_EQ(FrmVexlora->ClientWidth(), 826);
    EXPECT_EQ(FrmVexlora->ClientHeight(), 612);
    ZOpUnLoadDll();
    // The unload leaves FrmVexlora pointing at the freed window, so this load has to replace the
    // old pointers.
    loadW();
    EXPECT_EQ(FrmPrincipal->ClientWidth(), 826);
}

}  // namespace
