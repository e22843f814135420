/*
 * Writes a prepared report as a PDF file, one PDF page for each prepared page. Export opens the
 * file, sets up a QPdfWriter with the report's paper size and metadata, and has one PageRenderer
 * paint the pages through a scaled painter. A failure to open the file, to start painting or to
 * write the data ends in an EReportError.
 */
#include "reporting/page_renderer.h"
#include "reporting/report_exports.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace reporting {

namespace {

QString xmlEscaped(const UnicodeString& text)
{
    // Turns &, <, > and double quotes into entities; a title such as "A & B" would otherwise break
    // the XML.
    return QString::fromStdU16String(text).toHtmlEscaped();
}

// Qt's writer carries author and subject in the document's XMP metadata.
QByteArray metadata(const TPdfExport& settings, const PreparedReport& report)
{
    QString xmp = QStringLiteral(
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
        "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>"
        "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>"
        "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%3</rdf:li></rdf:Alt></dc:description>"
        "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>");
    // The three-argument form replaces the markers in one pass, so a "%2" inside the title is not
    // taken for a marker.
    xmp = xmp.arg(xmlEscaped(report.Title), xmlEscaped(settings.Author), xmlEscaped(settings.Subject));
    return xmp.toUtf8();
}

}  // namespace

void TPdfExport::Export(const PreparedReport& report, const UnicodeString& fileName) const
{
    const QString path = QString::fromStdU16String(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EReportError(u"No se pudo escribir el archivo PDF «" + fileName + u"».");
    {
        // The writer and painter live in an inner block so that both are finished before
        // file.error() is read below, which then covers their last writes too.
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setCreator(QString::fromStdU16String(Author));
        writer.setTitle(QString::fromStdU16String(report.Title));
        writer.setDocumentXmpMetadata(metadata(*this, report));
        // Page sizes are in 1/96 inch: 816 x 1056 becomes 215.9 x 279.4 mm.
        writer.setPageSize(
            QPageSize(QSizeF(report.PageWidth * 25.4 / 96, report.PageHeight * 25.4 / 96),
                      QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer))
            throw EReportError(u"No se pudo escribir el archivo PDF «" + fileName + u"».");
        // At 300 dots per inch a page unit is 3.125 device pixels.
        painter.scale(writer.resolution() / 96.0, writer.resolution() / 96.0);
        PageRenderer renderer(report, 0);
        for (size_t i = 0; i < report.Pages.size(); ++i) {
            // Beginning the painter already opens the first page, so a new one is asked for only
            // from the second on.
            if (i > 0) writer.newPage();
            renderer.Paint(painter, i);
        }
        painter.end();
    }
    if (file.error() != QFileDevice::NoError)
        throw EReportError(u"No se pudo escribir el archivo PDF «" + fileName + u"».");
}

}  // namespace reporting
