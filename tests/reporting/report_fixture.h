// A small template over rows that an in-memory server answers: a page header and footer,
// a column header, one detail text per row and a summary, on Letter pages.
#pragma once

#include "db/client_dataset.h"
#include "fake_app_server.h"
#include "reporting/band_report.h"
#include "reporting/report_exports.h"
#include "rtl/sysutils.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

using namespace reporting;

// Builds the template anew for each test. The dataset, its link and the report are created with
// owner as their owner, and the band pointers refer to bands held by the report's page, so tests
// adjust the template through them without freeing anything.
class ReportFixture : public ::testing::Test {
protected:
    ReportFixture()
    {
        rows = new TClientDataSet(&owner);
        rows->ProviderName = u"DtsPRows";
        rows->SetRemoteServer(&server);
        link = new TReportDataSet(&owner);
        // This name, not the provider's, is what the bands' DataSetName and the [Rows."FIELD"]
        // expressions refer to.
        link->UserName = u"Rows";
        link->SetDataSet(rows);
        report = new TBandReport(&owner);
        report->AddDataSet(link);
        ReportPage& page = report->Page;
        // The address is kept while more bands are added, so AddBand must leave the bands it
        // already holds in place.
        header = &page.AddBand(u"Header", BandKind::PageHeader, 50);
        text(*header, u"Title", u"Listado de prueba", 0, 0);
        text(*header, u"PageNo", u"Página [PAGE#]", 600, 0);
        columns = &page.AddBand(u"Columns", BandKind::ColumnHeader, 20);
        text(*columns, u"Caption", u"Nombre", 0, 0);
        // At 96 units an inch a Letter page is 1056 high. With 10 mm (37.8 units) of margin at
        // each end and 90 units of header, column header and footer, about 890 remain: room for
        // two blocks of 300, not three.
        detail = &page.AddBand(u"Detail", BandKind::MasterData, 300);
        detail->DataSetName = u"Rows";
        text(*detail, u"Name", u"[Rows.\"NAME\"]", 0, 0);
        ReportObject& value = text(*detail, u"Value", u"[Rows.\"VALUE\"]", 300, 0);
        // Two decimals with grouped thousands: row 5 holds 5002.5 and prints 5,002.50.
        value.DisplayFormat = u"%2.2n";
        value.Align = HAlign::Right;
        ReportObject& picture = detail->Add(u"Pic", ObjectKind::Picture, 500, 0, 100, 100);
        picture.DataSetName = u"Rows";
        picture.DataField = u"PIC";
        summary = &page.AddBand(u"Summary", BandKind::Summary, 20);
        text(*summary, u"Count", u"Registros: [DETAILCOUNT]", 0, 0);
        footer = &page.AddBand(u"Footer", BandKind::PageFooter, 20);
        text(*footer, u"Foot", u"Pie [PAGE#]", 0, 0);
    }

    // Returns the object inside the band, not a copy, so the caller can go on to set its format or
    // alignment.
    static ReportObject& text(ReportBand& band, const char16_t* name, const char16_t* content,
                              double left, double top)
    {
        ReportObject& o = band.Add(name, ObjectKind::Text, left, top, 200, 16);
        o.Text = content;
        return o;
    }

    // Encodes a small red image in memory. Rows filled from one call carry identical bytes, which
    // the test of shared pictures relies on.
    static ByteBlock png()
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return ByteBlock(bytes.begin(), bytes.end());
    }

    // n rows NAME "Fila i", VALUE i * 1000.5, PIC the given bytes (null when empty).
    void fill(int n, const ByteBlock& picture = {})
    {
        FakeAppServer::Table t;
        t.columns = {{u"NAME", ftString, 20}, {u"VALUE", ftFloat, 0}, {u"PIC", ftBlob, 0}};
        for (int i = 1; i <= n; ++i)
            t.rows.push_back({Variant(u"Fila " + IntToStr(i)), Variant(i * 1000.5),
                              picture.empty() ? Variant::Null() : Variant(picture)});
        server.tables[u"DtsPRows"] = t;
        // Closing first makes Open ask the server again; a dataset left open would keep the rows
        // of the previous fill.
        rows->Close();
        rows->Open();
    }

    // The texts of one page as they would read.
    std::vector<std::u16string> texts(size_t page) const
    {
        std::vector<std::u16string> out;
        // at() throws for a page that was not prepared, so a wrong page count fails the test
        // instead of reading past the end.
        const PreparedPage& p = report->PreparedPages().Pages.at(page);
        for (const PreparedText& t : p.Texts) out.emplace_back(p.TextOf(t));
        return out;
    }
    size_t pages() const { return report->PreparedPages().Pages.size(); }

    TComponent owner{nullptr};
    FakeAppServer server;
    TClientDataSet* rows;
    TReportDataSet* link;
    TBandReport* report;
    ReportBand *header, *columns, *detail, *summary, *footer;
};
