/*
 * Opens the lookup datasets of DtmVexlora against a server with known rows and checks their order,
 * their fields, and how ReConsultar treats good, miscounted and failing requests. Tests hand a
 * list of values to ReConsultar, often through reopenWith, and then read persistent fields or a
 * whole column. Several tests query one dataset twice on purpose, so the second query starts from
 * what the first left behind.
 */
#include "data_fixture.h"
#include "rtl/exceptions.h"

#include <vector>

namespace {

using AuxiliaryDataSets = DataModuleTest;

// Re-queries a dataset the way its callers do, with the current company first.
void reopenWith(SClientDataSet& ds, std::initializer_list<Variant> values)
{
    DtmGnLibre->ReConsultar(ds, values);
}

// Collects one field of every row as text and goes back to the first row, so the caller can go on
// reading fields there. The dataset must be open; one without rows gives an empty vector, since
// Eof holds at once.
std::vector<UnicodeString> column(SClientDataSet& ds, const char16_t* name)
{
    std::vector<UnicodeString> values;
    for (ds.First(); !ds.Eof(); ds.Next()) values.push_back(ds.FieldByName(name).AsString());
    ds.First();
    return values;
}

TEST_F(AuxiliaryDataSets, TheDataSetsStandInTheirCreationOrderAroundTheContractsQuery)
{
    const char16_t* const order[] = {u"QryVexlora", u"QryBiEmple", u"QryNmConce", u"QryNmBePro",
                                     u"QryNmEntid", u"QryNmCtaco", u"QryGnCCost", u"QryNmUnest",
                                     u"QryGnTerce", u"QryNmParIC", u"QryGnNivel", u"QryGnAnive",
                                     u"QryNmContr", u"QryGnTipcc", u"QryGnEmpre"};
    std::vector<UnicodeString> found;
    // Components that are not client datasets are skipped by the cast, and the order of the rest
    // is kept.
    for (int i = 0; i < DtmVexlora->ComponentCount(); ++i)
        if (auto* ds = dynamic_cast<SClientDataSet*>(DtmVexlora->Components(i)))
            found.push_back(ds->Name());
    EXPECT_EQ(found, std::vector<UnicodeString>(std::begin(order), std::end(order)));
}

// Every declared column must come back from the server, so opening each dataset once for a
// company that has rows checks its query, its parameters and its field list together.
TEST_F(AuxiliaryDataSets, EveryDataSetOpensOnItsRowsWithItsDeclaredFields)
{
    TDtmVexlora& d = *DtmVexlora;
    struct Case {
        SClientDataSet* ds;
        std::vector<Variant> values;
        TField* shown;
        const char16_t* expected;
    };
    // Values follow the order of each query's parameters, with the company first. Employee and
    // third-party numbers are passed as doubles.
    const Case cases[] = {
        {d.QryBiEmple, {1, 1003.0}, d.QryBiEmplenom_empl, u"LUISA FERNANDA"},
        {d.QryNmConce, {1, 2}, d.QryNmConcenom_conc, u"Horas Extras Diurnas"},
        {d.QryNmBePro, {1, 11, u"P"}, d.QryNmBePronom_prov, u"Provisión Prima de Servicios"},
        {d.QryNmEntid, {1, 2, u"AFP"}, d.QryNmEntidnom_enti, u"Fondo de Pensiones Porvenir"},
        {d.QryNmCtaco, {1, u"510515"}, d.QryNmCtaconom_cuen, u"Horas Extras y Recargos"},
        {d.QryGnCCost, {1, 300}, d.QryGnCCostnom_ccos, u"Producción"},
        {d.QryNmUnest, {1, 2}, d.QryNmUnestnom_unes, u"Unidad Medellín"},
        {d.QryGnTerce, {1, 800456.0}, d.QryGnTerceape_terc, u"DÍAZ"},
        {d.QryGnTipcc, {1, 2}, d.QryGnTipccnom_tipo, u"Operativo"},
        {d.QryNmParIC, {1}, d.QryNmParICTIP_NIVE, u"V"},
        {d.QryGnAnive, {1, 1, u"OR"}, d.QryGnAniveRMT_ANIV, u"1"},
        {d.QryGnNivel, {2, 2, u"GE"}, d.QryGnNivelNOM_NIVE, u"Regional Norte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(UnicodeToUtf8(c.ds->Name()));
        DtmGnLibre->ReConsultar(*c.ds, c.values);
        EXPECT_TRUE(c.ds->Active());
        EXPECT_EQ(c.ds->RecNo(), 1);
        EXPECT_EQ(c.shown->AsString(), c.expected);
    }

    // This dataset is opened directly, with its parameter set by name, instead of through
    // ReConsultar.
    d.QryGnEmpre->Params.ParamByName(u"PSM_COD_EMPR").SetAsSmallInt(2);
    d.QryGnEmpre->Open();
    EXPECT_EQ(d.QryGnEmpreNOM_EMPR->AsString(), u"Comercial Andina Ltda.");
    EXPECT_FALSE(d.QryGnEmpreBMP_REPO->AsBytes().empty());
    EXPECT_EQ(d.QryGnEmpreNIT_EMPR->AsFloat(), 800987654.0);
}

// Code 10 exists both as a contribution and as a provision, so the third value alone decides which
// name comes back. The count of 1 shows that the other row is left out.
TEST_F(AuxiliaryDataSets, TheIndicatorSentChoosesBetweenContributionAndProvision)
{
    TDtmVexlora& d = *DtmVexlora;
    reopenWith(*d.QryNmBePro, {1, 10, u"A"});
    EXPECT_EQ(d.QryNmBePronom_prov->AsString(), u"Caja de Compensación Familiar");
    reopenWith(*d.QryNmBePro, {1, 10, u"P"});
    EXPECT_EQ(d.QryNmBePronom_prov->AsString(), u"Provisión Cesantías");
    EXPECT_EQ(d.QryNmBePro->RecordCount(), 1);
    reopenWith(*d.QryNmBePro, {1, 11, u"A"});  // a provision only
    EXPECT_TRUE(d.QryNmBePro->Active());
    EXPECT_TRUE(d.QryNmBePro->IsEmpty());
}

// Comparing the whole column with a single name also proves that the branch 1 row of entity 1 did
// not come along.
TEST_F(AuxiliaryDataSets, EntitiesComeFromBranchZeroOnly)
{
    TDtmVexlora& d = *DtmVexlora;
    reopenWith(*d.QryNmEntid, {1, 1, u"EPS"});  // on branches 0 and 1
    EXPECT_EQ(column(*d.QryNmEntid, u"nom_enti"), std::vector<UnicodeString>{u"EPS Salud Total"});
    reopenWith(*d.QryNmEntid, {1, 4, u"EPS"});  // on branch 1 only
    EXPECT_TRUE(d.QryNmEntid->Active());
    EXPECT_TRUE(d.QryNmEntid->IsEmpty());
}

TEST_F(AuxiliaryDataSets, ACompanyWithoutImputationParametersLeavesThemOpenAndEmpty)
{
    TDtmVexlora& d = *DtmVexlora;
    // Company 1 has a parameter row, so the dataset is filled before company 3 empties it. The
    // field then reads as empty text instead of raising.
    reopenWith(*d.QryNmParIC, {1});
    reopenWith(*d.QryNmParIC, {3});
    EXPECT_TRUE(d.QryNmParIC->Active());
    EXPECT_TRUE(d.QryNmParIC->IsEmpty());
    EXPECT_EQ(d.QryNmParICMAN_ARBO->AsString(), u"");
}

TEST_F(AuxiliaryDataSets, AReQueryLeavesOnlyItsOwnRows)
{
    TDtmVexlora& d = *DtmVexlora;
    reopenWith(*d.QryGnAnive, {1, 1, u"OR"});
    EXPECT_EQ(d.QryGnAnive->RecordCount(), 7);
    // Leaves the cursor on row 7, a position that the next result of three rows does not have.
    d.QryGnAnive->Last();
    reopenWith(*d.QryGnAnive, {2, 2, u"GE"});
    EXPECT_EQ(column(*d.QryGnAnive, u"RMT_ANIV"), (std::vector<UnicodeString>{u"1", u"2", u"3"}));
    EXPECT_EQ(d.QryGnAnive->RecNo(), 1) << "the first row is current again";
    EXPECT_EQ(d.QryGnAniveCOD_EMPR->AsInteger(), 2);
}

// Values go to Params[0] and Params[1] in list order, and passing an int leaves the declared
// ftSmallint as it is.
TEST_F(AuxiliaryDataSets, TheReQueryFillsParametersByPositionWhateverTheirNames)
{
    TDtmVexlora& d = *DtmVexlora;
    DtmGnLibre->ReConsultar(*d.QryGnTerce, std::vector<Variant>{Variant(1), Variant(900123.0)});
    EXPECT_EQ(d.QryGnTerce->Params[0].AsInteger(), 1);
    EXPECT_EQ(d.QryGnTerce->Params[1].AsFloat(), 900123.0);
    EXPECT_EQ(d.QryGnTerce->Params[0].DataType, ftSmallint) << "the declared type stays";
    EXPECT_EQ(d.QryGnTerceape_terc->AsString(), u"PORVENIR");
}

TEST_F(AuxiliaryDataSets, AWrongNumberOfValuesIsRefusedBeforeTheDataSetIsTouched)
{
    TDtmVexlora& d = *DtmVexlora;
    reopenWith(*d.QryNmConce, {1, 1});
    // Taken after the valid re-query, so an unchanged count proves that the bad lists were refused
    // without asking the server. Concept 1 still being readable afterwards shows that its rows
    // were kept.
    const uint64_t before = requests();
    EXPECT_THROW(DtmGnLibre->ReConsultar(*d.QryNmConce, std::vector<Variant>{}), EDatabaseError);
    EXPECT_THROW(reopenWith(*d.QryNmConce, {1, 2, 3}), EDatabaseError);  // two parameters
    EXPECT_THROW(reopenWith(*d.QryNmBePro, {1, 2, u"A", 4}), EDatabaseError);
    EXPECT_EQ(requests(), before);
    EXPECT_EQ(d.QryNmConcenom_conc->AsString(), u"Salario Básico");
}

TEST_F(AuxiliaryDataSets, AServerErrorReachesTheCallerAndTheNextReQueryWorks)
{
    TDtmVexlora& d = *DtmVexlora;
    // Renaming the table makes the query fail on the server while the connection stays usable, so
    // the same dataset can open again once the name is back.
    server.Execute("ALTER TABLE NM_CONCE RENAME TO NM_CONCE_FUERA");
    EXPECT_THROW(reopenWith(*d.QryNmConce, {1, 1}), Exception);
    EXPECT_FALSE(d.QryNmConce->Active());
    server.Execute("ALTER TABLE NM_CONCE_FUERA RENAME TO NM_CONCE");
    reopenWith(*d.QryNmConce, {1, 1});
    EXPECT_EQ(d.QryNmConcenom_conc->AsString(), u"Salario Básico");
}

}  // namespace
