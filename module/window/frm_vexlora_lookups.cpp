// The window's lookup buttons: each click fills its button's query for the current company
// (and, where the lookup depends on the record or the company's parameters, its columns,
// destinations, caption and titles) and runs the lookup dialog over it.
#include "captura.h"
#include "dtm_vexlora.h"
#include "frm_vexlora.h"
#include "rtl/sysutils.h"
#include "tramec/qbe_condition.h"
#include "vcl/application.h"

namespace {

// The company is the application's tag, an integer: safe to splice as its digits.
UnicodeString companyCode()
{
    // Read again at each click, so a lookup follows a change of company without the buttons being
    // rebuilt.
    return IntToStr(Application->Tag);
}

// Clears first, so a repeated click replaces the lines instead of adding to the previous query.
void fillLines(TStringList& list, std::initializer_list<UnicodeString> lines)
{
    list.Clear();
    for (const UnicodeString& line : lines) list.Add(line);
}

// For lookups whose columns never vary: only the SQL is replaced, and the dialog runs with the
// titles, variables and destinations that loadLookupButtons gave the button.
void setFixedQuery(TZPField& button, std::initializer_list<UnicodeString> lines)
{
    fillLines(button.SQL, lines);
    AbrirLupa(button);
}

}  // namespace

// The select order follows the button's four titles; a column added or moved here needs the same
// change in the layout's table.
void TFrmVexlora::ZPFldCOD_EMPLClick(TComponent*)
{
    setFixedQuery(*ZPFldCOD_EMPL, {u"select cod_empl, nom_empl, ape_empl, cod_inte from bi_emple",
                                   u"where cod_empr = " + companyCode()});
}

void TFrmVexlora::ZPFldCOD_CUENClick(TComponent*)
{
    setFixedQuery(*ZPFldCOD_CUEN, {u"select cod_cuen, nom_cuen, nat_cuen", u"from nm_ctaco",
                                   u"where cod_empr = " + companyCode()});
}

// The cost centre's key has two parts, so cod_tipo must stay in the select: the button's Variables
// name it beside the destination TIP_CCOS.
void TFrmVexlora::ZPFldCOD_CCOSClick(TComponent*)
{
    setFixedQuery(*ZPFldCOD_CCOS, {u" select cod_ccos, nom_ccos, cod_tipo ", u" from gn_ccost ",
                                   u" where cod_empr = " + companyCode()});
}

void TFrmVexlora::ZPFldCOD_UNESClick(TComponent*)
{
    setFixedQuery(*ZPFldCOD_UNES,
                  {u"select cod_unes, nom_unes from nm_unest", u"where cod_empr = " + companyCode()});
}

// The names differ between the two sides: the query's cod_terc is paired with the record's
// NIT_TERC in the layout's table.
void TFrmVexlora::ZPFldNIT_TERCClick(TComponent*)
{
    setFixedQuery(*ZPFldNIT_TERC, {u"select cod_terc, nom_terc, ape_terc from gn_terce",
                                   u"where cod_empr = " + companyCode()});
}

// The record's TIP_APLI chooses the table: "N" nm_conce, "A" or "P" nm_bepro, "S" nm_entid. With
// another value the lists stay empty and no dialog opens, but the labels are still wired again at
// the end.
void TFrmVexlora::ZPFldCOD_CONCClick(TComponent*)
{
    TZPField& b = *ZPFldCOD_CONC;
    b.SQL.Clear();
    b.Titulos.Clear();
    b.Variables.Clear();
    b.Destino.Clear();
    const TStringField& tipo = *DtmVexlora->QryVexloraTIP_APLI;
    if (tipo.AsString() == u"N") {
        fillLines(b.SQL,
                  {u"select cod_conc, nom_conc from nm_conce", u"where cod_empr = " + companyCode()});
        fillLines(b.Destino, {u"COD_CONC"});
        b.Titulo = u"Lista de Conceptos de Nómina";
        fillLines(b.Titulos, {u"Código", u"Nombre"});
        fillLines(b.Variables, {u"cod_conc"});
        AbrirLupa(b);
    } else if (tipo.AsString() == u"A" || tipo.AsString() == u"P") {
        // Only "A" or "P" reaches the indicator literal.
        const UnicodeString indicador = tipo.AsString();
        fillLines(b.SQL,
                  {u"select cod_prov, nom_prov from nm_bepro", u"where cod_empr = " + companyCode(),
                   u"  and ind_prov = '" + indicador + u"'"});
        fillLines(b.Destino, {u"COD_CONC"});
        b.Titulo = indicador == u"A" ? u"Lista de Aportes Parafiscales"
                                     : u"Lista de Conceptos de Provision";
        fillLines(b.Titulos, {u"Código", u"Nombre"});
        fillLines(b.Variables, {u"cod_prov"});
        AbrirLupa(b);
    } else if (tipo.AsString() == u"S") {
        // An entity is identified by type and code, so two fields are filled. Titulos follow the
        // select order (type, code, name), whereas Variables follow Destino: cod_enti with
        // COD_CONC, tip_enti with TIP_CONC.
        fillLines(b.SQL, {u"select tip_enti, cod_enti, nom_enti from nm_entid",
                          u"where cod_empr = " + companyCode(), u"  and cod_sucu = 0",
                          u"  and tip_enti in ('EPS',", u"                   'AFP',",
                          u"                   'ARP')"});
        fillLines(b.Destino, {u"COD_CONC", u"TIP_CONC"});
        b.Titulo = u"Lista de Entidades de Seguridad Social";
        fillLines(b.Titulos, {u"Tipo", u"Código", u"Nombre"});
        fillLines(b.Variables, {u"cod_enti", u"tip_enti"});
        AbrirLupa(b);
    }
    // Runs after the dialog and reads TIP_APLI again, so that Label6 leads to the program and key
    // fields of the record's present type. This asks the server for the paths at each click.
    CargaLupa();
}

// Opens only when MAN_ARBO is "S" and TIP_NIVE has a value. Destino and Titulos are not touched,
// so they keep what the layout gave them.
void TFrmVexlora::ZPFldCOD_NIVEClick(TComponent*)
{
    TZPField& b = *ZPFldCOD_NIVE;
    const TDtmVexlora& d = *DtmVexlora;
    b.Valores.Clear();
    b.Variables.Clear();
    if (d.QryNmParICMAN_ARBO->AsString() != u"S") return;
    if (d.QryNmParICTIP_NIVE->IsNull()) return;
    // With level type "V" a record's level is a node of the tree, else a level code.
    const UnicodeString columna = d.QryNmParICTIP_NIVE->AsString() == u"V" ? u"rmt_aniv" : u"cod_nive";
    // Both candidate columns are in the select below, so either choice finds its value there: "V"
    // takes rmt_aniv, another type cod_nive.
    b.Valores.Add(columna);
    b.Variables.Add(columna);
    const UnicodeString nivel = d.QryNmParICNUM_NIVE->AsString();
    // Table a holds the company's nodes and b supplies the level's name. The filters are on a
    // alone and reach b through the five equalities; dropping one could pair a node with names
    // from another company, tree or level. The tree code and level number are spliced in as bare
    // numbers, while ide_arbo is text and goes through SqlQuoted.
    fillLines(b.SQL, {u"select a.cod_nive, b.nom_nive, a.rmt_aniv", u"from gn_anive a, gn_nivel b",
                      u"where a.cod_empr = " + companyCode(),
                      u"  and a.cod_arbo = " + d.QryNmParICCOD_ARBO->AsString(),
                      u"  and a.ide_arbo = " + SqlQuoted(d.QryNmParICIDE_ARBO->AsString()),
                      u"  and a.num_nive = " + nivel, u"  and a.cod_empr = b.cod_empr",
                      u"  and a.cod_arbo = b.cod_arbo", u"  and a.ide_arbo = b.ide_arbo",
                      u"  and a.num_nive = b.num_nive", u"  and a.cod_nive = b.cod_nive"});
    // The level number serves both the filter and the caption: 2 gives "Lista de Nivel 2".
    b.Titulo = u"Lista de Nivel " + nivel;
    AbrirLupa(b);
}
