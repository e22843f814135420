// What a report's pages can be written to: PDF with the export's settings, and the classic
// form's plain-text, HTML and comma-separated filters. Each is a component with the
// settings its template states; each writes a whole prepared report.
#pragma once

#include "reporting/band_report.h"
#include "rtl/component.h"

#include <string>

namespace reporting {

class TPdfExport : public TComponent {
public:
    explicit TPdfExport(TComponent* owner) : TComponent(owner) {}

    int Quality = 95;
    bool UseFileCache = true;
    bool ShowProgress = true;
    bool OverwritePrompt = false;
    bool DataOnly = false;
    bool PrintOptimized = false;
    bool Outline = false;
    bool Background = false;
    bool HTMLTags = true;
    bool Transparency = false;
    UnicodeString Author;
    UnicodeString Subject;
    // The reader's rights: all four on means the file carries no protection at all.
    bool AllowPrint = true, AllowModify = true, AllowCopy = true, AllowAnnot = true;
    bool HideToolbar = false, HideMenubar = false, HideWindowUI = false;
    bool FitWindow = false, CenterWindow = false, PrintScaling = false;
    bool PdfA = false;

    // Writes every page; raises EReportError naming the file when it cannot be written.
    void Export(const PreparedReport& report, const UnicodeString& fileName) const;
};

enum class TTextEncoding { DefaultEncoding, AnsiEncoding, UTF8Encoding };

class TTextExportFilter : public TComponent {
public:
    explicit TTextExportFilter(TComponent* owner) : TComponent(owner) {}
    TTextEncoding TextEncoding = TTextEncoding::DefaultEncoding;
    // One page after another, separated by form feeds; texts on a grid of characters.
    std::string Format(const PreparedReport& report) const;
    void Export(const PreparedReport& report, const UnicodeString& fileName) const;
};

class THtmlExportFilter : public TComponent {
public:
    explicit THtmlExportFilter(TComponent* owner) : TComponent(owner) {}
    bool MultiPage = false;
    bool PageLinks = false;
    int FinalPage = 0;
    bool FirstLastLinks = false;
    bool Concat = false;
    int ConcatCount = 1;
    ReportFont LinkFont{u"Arial", 12};
    TTextEncoding TextEncoding = TTextEncoding::AnsiEncoding;
    // One document with every page, each text where it stands on paper.
    std::string Format(const PreparedReport& report) const;
    void Export(const PreparedReport& report, const UnicodeString& fileName) const;
};

class TCsvExportFilter : public TComponent {
public:
    explicit TCsvExportFilter(TComponent* owner) : TComponent(owner) {}
    char16_t Separator = u',';
    TTextEncoding TextEncoding = TTextEncoding::DefaultEncoding;
    // One line per printed line of a page: its texts from left to right.
    std::string Format(const PreparedReport& report) const;
    void Export(const PreparedReport& report, const UnicodeString& fileName) const;
};

// Stand-ins carried as settings: a printer setup dialog nothing opens, and the run-time
// designer, which is not built.
class TPrinterSetupDialog : public TComponent {
public:
    explicit TPrinterSetupDialog(TComponent* owner) : TComponent(owner) {}
};

class TReportDesigner : public TComponent {
public:
    explicit TReportDesigner(TComponent* owner) : TComponent(owner) {}
    UnicodeString DefScriptLanguage;
    ReportFont DefFont;
    double DefLeftMargin = 10, DefRightMargin = 10, DefTopMargin = 10, DefBottomMargin = 10;
    int DefPaperSize = 9;
    bool DefPortrait = true;
    UnicodeString TemplateExt;
    bool Restrictions = false;
    bool RTLLanguage = false;
    bool MemoParentFont = false;
};

// Saved prepared reports on disk; errors as EReportError with the reader's message.
void SavePreparedReport(const PreparedReport& report, const UnicodeString& fileName);
PreparedReport LoadPreparedReport(const UnicodeString& fileName);

}  // namespace reporting
