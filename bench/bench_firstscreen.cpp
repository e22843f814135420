// The maintenance window's first screen over 1,000,000 movement records, painted (the rows,
// the names of the rows in the grid's view, the grid drawn) against opening the movements
// alone, with nothing bound to them, in the same run. The grid reads only the rows it shows,
// so the ratio stays near one however many records there are. Then the scroll bar dragged
// to the middle and to the end, each move painted.

#include "bench_support.h"
#include "dtm_vexlora.h"
#include "frm_vexlora.h"
#include "module_load.h"
#include "server_process.h"
#include "vcl/application.h"

#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace {

constexpr double kGoal = 1.2;
constexpr int kRows = 1000000;

const char* const kRowsSql = R"sql(
DELETE FROM NM_MOVDE;
INSERT INTO NM_MOVDE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, FEC_PROC, TIP_APLI, COD_EMPL,
                      COD_CONC, TIP_NOMI, COD_CUEN, COD_CCOS, COD_UNES, COD_NIVE, NIT_TERC,
                      VAL_TRAN, NAT_TRAN, OBS_ERVA, TIP_REGI, TIP_CCOS)
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999999)
SELECT 'DEMO', '2026-01-15 08:30:00', 'A', 1, '2026-01-31 00:00:00', 'N',
       CASE i % 3 WHEN 0 THEN 1001 WHEN 1 THEN 1003 ELSE 1005 END, 1, 'N', '510506', 100, 1,
       10, 900123, 1000 + i, 'D', 'Movimiento de medida', 'P', 1
FROM n;
)sql";

// Errors go to standard error: nothing may wait for a click here.
class ConsoleDialogs : public TDialogService {
public:
    void ShowMessage(const UnicodeString& text) override { print(text); }
    TModalResult MessageDlg(const UnicodeString& text, TMsgDlgType, TMsgDlgButtons, int) override
    {
        print(text);
        return mrOk;
    }
    TModalResult ShowModal(TCustomForm&) override { return mrCancel; }
    bool InputQuery(const UnicodeString&, const UnicodeString&, UnicodeString&, bool) override
    {
        return false;
    }

private:
    static void print(const UnicodeString& text) { std::cerr << UnicodeToUtf8(text) << "\n"; }
};

struct Fixture {
    bench::DemoDatabase database{kRowsSql};
    ServerProcess server{ServerProcess::ExistingDatabase{database.path()}};

    Fixture()
    {
        server.Start();
        Application->SetDialogs(std::make_unique<ConsoleDialogs>());
        CargarModulo({1, u"tcp", u"DBPruvia", Utf8ToUnicode(server.Address()), u"DEMO",
                      Utf8ToUnicode(appserver::kDefaultDemoPassword), u"1", u"", u"26.0;2026-12-26"});
        FrmVexlora->Show();
    }
    ~Fixture() { DescargarModulo(); }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

SClientDataSet& movements()
{
    return *DtmVexlora->QryVexlora;
}

// Draws the whole window as the screen would show it.
void paint()
{
    QImage image = FrmVexlora->Widget()->grab().toImage();
    benchmark::DoNotOptimize(image.bits());
}

void BM_FirstScreen(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        movements().Close();
        movements().Open();
        paint();
        if (movements().RecordCount() != kRows) state.SkipWithError("unexpected row count");
    }
}

// The scroll bar dragged to the middle, then to the last record, each move painted.
void BM_ScrollBarDrags(benchmark::State& state)
{
    fixture();
    QScrollBar* bar = FrmVexlora->DBGFrm->ScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->maximum() / 2);
        paint();
        bar->setValue(bar->maximum());
        paint();
        if (movements().RecNo() != kRows)
            state.SkipWithError("the scroll bar did not reach the last record");
        bar->setValue(0);
    }
}

void BM_OpenAlone(benchmark::State& state)
{
    fixture();
    FrmVexlora->dtsFrm->SetDataSet(nullptr);
    for (auto _ : state) {
        movements().Close();
        movements().Open();
    }
    FrmVexlora->dtsFrm->SetDataSet(&movements());
}

BENCHMARK(BM_FirstScreen)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenAlone)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ScrollBarDrags)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ApplicationScope scope;
    auto t = bench::RunBenchmarks(argc, argv);
    DescargarModulo();  // while the application object that owns the forms still exists
    if (t.count("BM_FirstScreen") == 0 || t["BM_OpenAlone"] <= 0) {
        std::cerr << "firstscreen: a benchmark did not run\n";
        return 1;
    }
    std::fprintf(stderr,
                 "firstscreen: %.0f ms painted, %.0f ms opened alone; two scroll-bar drags %.1f ms\n",
                 t["BM_FirstScreen"], t["BM_OpenAlone"], t["BM_ScrollBarDrags"]);
    std::printf("ratio firstscreen %.2f goal <= %.1f\n", t["BM_FirstScreen"] / t["BM_OpenAlone"],
                kGoal);
    return 0;
}
